/*
 * Turns the host's arguments into the values the wavelet transforms run on, returning the first
 * fault found, or an empty problem when all is well. The wavelet must be read before the options:
 * it fixes how many extra parameters 'params' must hold and supplies their defaults. The options
 * in turn supply the rule and phi0 from which the map's grid and bandwidth are worked out. Outputs
 * may be partly written when a fault comes back, so a caller should use them only after success.
 */
#include "cwt/cwt_arguments.h"

#include <string>

#include "cwt/cwt.h"
#include "host/arguments.h"
#include "host/options.h"
#include "parallel/thread_pool.h"
#include "sht/grid_arguments.h"

namespace sphaera::cwt {

host::Problem read_wavelet(const char* function, const mxArray* name, WaveletChoice* choice) {
  // As the modules wav_<name> are spelt.
  host::Argument wavelet = host::choice_argument("name", wavelet_names());
  wavelet.exact_case = true;
  // The choice read here is an index into wavelet_names(), so the lookup below must use that same
  // list.
  if (host::Problem p = host::read_argument(function, name, &wavelet)) return p;
  choice->wavelet = find_wavelet(wavelet_names()[wavelet.choice]);
  // Defaults go in now, so a call without 'params' keeps them.
  for (int j = 0; j < choice->wavelet->info->param_count; ++j)
    choice->extra[j] = choice->wavelet->info->params[j].value;
  return {};
}

host::Problem read_scales(const char* function, const mxArray* a, std::vector<double>* scales) {
  host::Argument arg = host::vector_argument("the scales a", true);
  // On a fault *scales keeps its old contents.
  if (host::Problem p = host::read_argument(function, a, &arg)) return p;
  *scales = std::move(arg.vector);
  return {};
}

namespace {

// The module's extra parameters, as many as its parameter list holds, each
// a finite real scalar.
host::Problem read_params(const char* function, const mxArray* cell, WaveletChoice* choice) {
  const WaveletModuleInfo& info = *choice->wavelet->info;
  const std::string module = std::string("wav_") + choice->wavelet->name;
  const std::size_t count = static_cast<std::size_t>(info.param_count);
  // The count must match exactly: a wavelet without extra parameters accepts only an empty cell.
  if (mxGetNumberOfElements(cell) != count)
    return host::problem(function, host::Fault::size,
                         "option 'params' must be a cell of " + std::to_string(count) + " finite real scalar" +
                             (count == 1 ? "" : "s") + " for " + module + " (see " + module +
                             " ([])); it is " + host::describe(cell));
  for (std::size_t j = 0; j < count; ++j) {
    host::Argument value = host::real_argument(info.params[j].name);
    const std::string subject = "option 'params' element " + std::to_string(j + 1) + " (" + info.params[j].name + ")";
    const mxArray* v = mxGetCell(cell, static_cast<mwIndex>(j));
    if (v == nullptr) {
      // An unset cell element reads as the empty double matrix.
      return host::problem(function, host::Fault::size,
                           subject + " must be " + host::requirement(value) + "; it is a 0 x 0 double");
    }
    if (host::Problem p = host::read_argument(function, subject, v, &value)) return p;
    // Elements before a faulty one have already replaced their defaults.
    choice->extra[j] = value.real;
  }
  return {};
}

}  // namespace

// Needs out->choice.wavelet already set, since 'params' is checked against that wavelet's list.
host::Problem read_options(const char* function, const mxArray* const* args, int n, int position,
                           bool orientations_allowed, CommonArguments* out, bool grid_allowed) {
  host::Argument options[] = {host::cell_argument("params"), host::threads_option(parallel::available_cpus()),
                              host::count_argument("orientations", 1000000), sht::grid_option(),
                              sht::phi0_option()};
  // Only a leading part of the table is offered, so its order matters: 2 stops after 'threads', 3
  // after 'orientations', 5 takes in 'grid' and 'phi0'. Allowing the grid therefore allows
  // 'orientations' too, whatever orientations_allowed says.
  const std::size_t option_count = grid_allowed ? 5 : orientations_allowed ? 3 : 2;
  if (host::Problem p = host::read_options(function, args, n, position, options, option_count)) return p;
  if (options[0].given)
    if (host::Problem p = read_params(function, options[0].array, &out->choice)) return p;
  out->threads = static_cast<unsigned>(options[1].count);
  // Left alone when absent, so the initial 0 still means "not given".
  if (options[2].given) out->orientations = options[2].count;
  out->rule = sht::rule_at(options[3].choice);
  out->phi0 = options[4].real;
  return {};
}

host::Problem read_map_grid(const char* function, const char* what, std::size_t nlat, std::size_t nlon,
                            const CommonArguments& args, sht::Grid* grid, std::size_t* B) {
  *grid = sht::Grid{args.rule, nlat, nlon, args.phi0};
  if (host::Problem p = sht::check_rows(function, *grid, std::string(what) + " has")) return p;
  *B = sht::largest_exact_bandwidth(*grid);
  // The limit itself passes: bandwidth 4096 is accepted, 4097 refused.
  if (*B > max_bandwidth)
    return host::problem(function, host::Fault::range,
                         std::string(what) + "'s grid must have a largest exact bandwidth of at most " +
                             std::to_string(max_bandwidth) + "; the " + std::to_string(nlat) + " x " +
                             std::to_string(nlon) + " '" + sht::rule_name(grid->rule) + "' grid's is " +
                             std::to_string(*B));
  return {};
}

}  // namespace sphaera::cwt
