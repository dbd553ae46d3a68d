// Bandwidths whose buffers cannot be had, through the substitute host: a host
// that refuses a large allocation (set_allocation_limit stands for a machine
// with that much memory) gets "Error in allocating memory" or its own
// out-of-memory error, nothing of the call stays behind, and the next call
// that fits works.

#include "tests/reliability/leak_check.h"
#include "tests/reliability/module_table.h"
#include "tests/support/module_loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace sphaera {
namespace {

using substitute::Array;

constexpr std::size_t no_limit = std::numeric_limits<std::size_t>::max();

bool is_allocation_error(const std::string& e) {
  return e == "Error in allocating memory" ||
         e == "out of memory or dimension too large for Octave's index type";
}

// Bytes a call needs from the host at bandwidth B, as the modules' data model
// lists them: the copy of a real argument and its zero imaginary part, the
// two parts of the complex result and the workspace.
std::size_t host_bytes(const testing::ModuleEntry& m, std::size_t B) {
  const std::size_t argument = m.takes_grid ? 4 * B * B : B * B;
  const std::size_t result = m.takes_grid ? B * B : 4 * B * B;
  return 8 * (2 * argument + 2 * result) + (80 * B + 192) * B;
}

class LargeBandwidth : public ::testing::TestWithParam<testing::ModuleEntry> {};

TEST_P(LargeBandwidth, ABandwidthBeyondTheHostsMemoryIsRefusedAndTheNextCallWorks) {
  const testing::ModuleEntry& m = GetParam();
  const testing::Module module(m.name);

  // B = 600: a workspace of 28.9 MB, more than a host with 16 MB to give
  // in one piece can provide.
  const std::size_t B = 600;
  const std::size_t side = m.takes_grid ? 2 * B : B;
  const Array big = substitute::make_double(side, side, std::vector<double>(side * side, 1.0));
  const std::size_t arrays = substitute::live_arrays();
  const std::size_t blocks = substitute::live_host_blocks();
  for (bool unwind : {true, false}) {
    substitute::set_error_unwinding(unwind);
    substitute::set_allocation_limit(16u << 20);
    const substitute::CallOutcome out = module.call({big.get()});
    substitute::set_allocation_limit(no_limit);
    substitute::set_error_unwinding(true);
    EXPECT_TRUE(out.raised);
    EXPECT_TRUE(is_allocation_error(out.error)) << out.error;
    EXPECT_EQ(out.printed, "") << "no usage line before an allocation error";
    EXPECT_EQ(out.outputs[0], nullptr);
  }
  EXPECT_EQ(substitute::live_arrays(), arrays);
  EXPECT_EQ(substitute::live_host_blocks(), blocks);
  EXPECT_TRUE(testing::nothing_leaked());

  // A bandwidth that fits under the same limit still works: B = 2, with
  // samples or coefficients of the constant function 1 / sqrt(4 pi), whose
  // only coefficient (degree 0) is 1.
  const double y00 = 1.0 / std::sqrt(4.0 * 3.141592653589793);
  const std::size_t small_side = m.takes_grid ? 4 : 2;
  std::vector<double> data(small_side * small_side, 0.0);
  if (m.takes_grid)
    data.assign(data.size(), y00);
  else
    data[0] = 1.0;
  const Array small = substitute::make_double(small_side, small_side, data);
  substitute::set_allocation_limit(16u << 20);
  const substitute::CallOutcome out = module.call({small.get()});
  substitute::set_allocation_limit(no_limit);
  ASSERT_FALSE(out.raised) << out.error;
  const std::vector<double> re = substitute::real_part(out.outputs[0].get());
  const std::vector<double> im = substitute::imag_part(out.outputs[0].get());
  for (std::size_t k = 0; k < re.size(); ++k) {
    const double expected = m.takes_grid ? (k == 0 ? 1.0 : 0.0) : y00;
    EXPECT_NEAR(re[k], expected, 1e-14) << k;
    EXPECT_NEAR(im[k], 0.0, 1e-14) << k;
  }
}

// Each limit just below what a bandwidth needs in all makes that call fail,
// and every limit above it lets the call through: what a call asks of its
// host is what the data model lists, so the largest bandwidth a host of a
// given memory can serve follows from it.
TEST_P(LargeBandwidth, TheHostMemoryACallNeedsIsWhatItsBuffersAddUpTo) {
  const testing::ModuleEntry& m = GetParam();
  const testing::Module module(m.name);
  for (std::size_t B : {8u, 24u}) {
    const std::size_t side = m.takes_grid ? 2 * B : B;
    const Array arg = substitute::make_double(side, side, std::vector<double>(side * side, 0.5));
    // The workspace is the largest single buffer.
    const std::size_t workspace = (80 * B + 192) * B;
    substitute::set_allocation_limit(workspace - 1);
    const substitute::CallOutcome refused = module.call({arg.get()});
    substitute::set_allocation_limit(workspace);
    const substitute::CallOutcome served = module.call({arg.get()});
    substitute::set_allocation_limit(no_limit);
    EXPECT_TRUE(refused.raised) << "B = " << B;
    EXPECT_TRUE(is_allocation_error(refused.error)) << refused.error;
    EXPECT_FALSE(served.raised) << "B = " << B << ": " << served.error;
    // The host blocks the served call released: its copy's zero imaginary
    // part and its workspace, and nothing else of the host's memory.
    EXPECT_EQ(served.host_blocks_released, 2u) << "B = " << B;
    EXPECT_GT(host_bytes(m, B), workspace);
  }
  EXPECT_TRUE(testing::nothing_leaked());
}

// Beyond the largest bandwidth whose B * B coefficients can be counted in
// an int (46340), the inverse refuses at once, before touching the
// argument's data or asking for any buffer.  The 46341 x 46341 argument
// takes 17 GB of address space, which the host's calloc hands out without
// touching it; where it cannot be had the test is skipped.
TEST(LargeBandwidthCap, TheInverseRefusesABandwidthPastTheCapBeforeAllocating) {
  const testing::ModuleEntry m = testing::transform_modules()[1];
  ASSERT_STREQ(m.name, "ylminverse");
  const testing::Module module(m.name);
  Array huge;
  try {
    huge = substitute::make_numeric(mxDOUBLE_CLASS, {46341, 46341}, false);
  } catch (const substitute::HostError&) {
    GTEST_SKIP() << "17 GB of address space cannot be had here";
  }
  if (!huge) GTEST_SKIP() << "17 GB of address space cannot be had here";
  const substitute::CallOutcome out = module.call({huge.get()});
  EXPECT_TRUE(out.raised);
  EXPECT_EQ(out.error, "Error in allocating memory");
  EXPECT_EQ(out.printed, "");
  EXPECT_EQ(out.host_blocks_released, 0u);
}

std::string module_name(const ::testing::TestParamInfo<testing::ModuleEntry>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Transforms, LargeBandwidth, ::testing::ValuesIn(testing::transform_modules()),
                         module_name);

}  // namespace
}  // namespace sphaera
