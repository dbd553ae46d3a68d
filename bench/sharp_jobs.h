// The jobs of ylmforward and ylminverse done by libsharp.
//
// libsharp's Fejer-1 geometry with 2B rings of 2B pixels, first pixel at
// longitude 0, is exactly our sample grid: ring t at colatitude
// (2t+1)pi/(4B), pixel j at longitude 2 pi j / (2B), rings stored one after
// the other (our core storage).  libsharp transforms real maps; a complex map
// in split storage is two real maps (its real and imaginary arrays), and its
// coefficients f(l, m) for m of both signs follow from those of the two real
// maps through a(l, -m) = (-1)^m conj(a(l, m)).  So one of our calls is two
// libsharp transforms plus that O(B^2) recombination into our packed
// coefficient sequence (runs of orders 0 .. B-1, then -(B-1) .. -1).
#pragma once

#include <libsharp/sharp.h>

#include <complex>
#include <cstddef>
#include <vector>

namespace sphaera::bench {

using Complex = std::complex<double>;

// One bandwidth's geometry and coefficient layout.  Like our modules' tables
// they depend only on B, but they are cheap and a library user keeps them,
// so they are made once, outside the timed jobs.
struct SharpSetup {
  int B = 0;
  sharp_geom_info* geom = nullptr;
  sharp_alm_info* alm = nullptr;
};

SharpSetup make_sharp_setup(int B);
void destroy_sharp_setup(SharpSetup& s);

// Arrays of one job.  map_re, map_im: the split complex grid in core storage
// (colatitude t, longitude j at t * 2B + j); coeff_re, coeff_im: the packed
// coefficient sequence; alm_a, alm_b: libsharp's coefficients (m >= 0) of
// the real and of the imaginary map.
struct SharpWork {
  std::vector<double> map_re, map_im;
  std::vector<Complex> alm_a, alm_b;
  std::vector<double> coeff_re, coeff_im;
};

void allocate_maps(SharpWork& w, int B);
void allocate_alms(SharpWork& w, int B);
void allocate_coefficients(SharpWork& w, int B);

// ylmforward's job: map_re, map_im -> coeff_re, coeff_im.
void sharp_forward_job(const SharpSetup& s, SharpWork& w);
// ylminverse's job: coeff_re, coeff_im -> map_re, map_im.
void sharp_inverse_job(const SharpSetup& s, SharpWork& w);

// The real-map jobs: map_re -> coeff_re, coeff_im (the negative orders from
// the positive ones), and coeff_re, coeff_im -> map_re, the real part of the
// synthesis (libsharp's alm2map of the coefficients' Hermitian part).
void sharp_real_forward_job(const SharpSetup& s, SharpWork& w);
void sharp_real_inverse_job(const SharpSetup& s, SharpWork& w);

// Uniform random coefficients in [-1, 1] for both parts of every (l, m).
void random_coefficients(SharpWork& w, int B, unsigned seed);

}  // namespace sphaera::bench
