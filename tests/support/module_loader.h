// Loads a module built for the substitute host by its name, the way a host
// loads an extension module, and calls its gateway.
#pragma once

#include "host/substitute/substitute_host.h"

#include <string>
#include <vector>

namespace sphaera::testing {

class Module {
 public:
  explicit Module(const std::string& name);  // e.g. "wav_hat"
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  substitute::CallOutcome call(const std::vector<const mxArray*>& inputs, int nlhs = 1) const;
  // What `clear` does to a loaded module: its exit handler runs (the module
  // stays loaded here, and a later call finds everything to build anew).
  void clear() const { substitute::unload(gateway_); }

 private:
  void* handle_ = nullptr;
  substitute::Gateway gateway_ = nullptr;
};

// Convenience for argument lists built from owned arrays.
std::vector<const mxArray*> views(const std::vector<substitute::Array>& arrays);

}  // namespace sphaera::testing
