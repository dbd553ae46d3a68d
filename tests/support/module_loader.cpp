/*
 * Opens a module's shared object by name and finds its mexFunction entry, the gateway that call()
 * passes on to the substitute host. The destructor runs the exit handler before the library is
 * closed, because the handler's code is part of that library.
 */
#include "tests/support/module_loader.h"

#include <dlfcn.h>

#include <stdexcept>

namespace sphaera::testing {

Module::Module(const std::string& name) {
  const std::string path = std::string(SPHAERA_SUBSTITUTE_DIR) + "/" + name + ".so";
  // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a call.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) throw std::runtime_error("cannot load " + path + ": " + dlerror());
  gateway_ = reinterpret_cast<substitute::Gateway>(dlsym(handle_, "mexFunction"));
  if (gateway_ == nullptr) throw std::runtime_error(path + " has no mexFunction");
}

Module::~Module() {
  // As a host does on `clear`: the module's exit handler, then the unloading.
  if (gateway_ != nullptr) substitute::unload(gateway_);
  if (handle_ != nullptr) dlclose(handle_);
}

substitute::CallOutcome Module::call(const std::vector<const mxArray*>& inputs, int nlhs) const {
  return substitute::call(gateway_, inputs, nlhs);
}

std::vector<const mxArray*> views(const std::vector<substitute::Array>& arrays) {
  std::vector<const mxArray*> out;
  out.reserve(arrays.size());
  for (const auto& a : arrays) out.push_back(a.get());
  return out;
}

}  // namespace sphaera::testing
