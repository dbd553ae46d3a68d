/* peer_shtns: SHTns's transforms on our grid, for make bench.  Built only
 * when the user names an SHTns source tree or git directory (SHTNS_SRC, see
 * bench/shtns_peer.cmake), from the sources found there.
 *
 *   peer_shtns time B REPS complex|real
 *       median and min seconds of an analysis and a synthesis of one map on
 *       our grid: 2B x 2B samples, ring t at colatitude (2t+1) pi / (4B)
 *       (SHTns's regular grid without poles, sht_reg_dct, self-tuned),
 *       degrees below B, orthonormal harmonics; a complex map natively
 *       (SH_to_spat_cplx, spat_cplx_to_SH), a real one by SH_to_spat and
 *       spat_to_SH.  SHTns's own polar threshold (1e-10) unless SHTNS_EPS
 *       gives another.
 *
 * Threads: OMP_NUM_THREADS (default 1) goes to shtns_use_threads.  Prints
 * one line "peer=shtns ..." of name=value fields. */
#include <complex.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <fftw3.h>

#include "shtns.h"

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

static int by_value(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

static double median(double* t, int n) {
  qsort(t, (size_t)n, sizeof *t, by_value);
  return n % 2 ? t[n / 2] : 0.5 * (t[n / 2 - 1] + t[n / 2]);
}

static double minimum(const double* t, int n) {
  double m = t[0];
  for (int i = 1; i < n; ++i) m = t[i] < m ? t[i] : m;
  return m;
}

int main(int argc, char** argv) {
  if (argc != 5 || strcmp(argv[1], "time") != 0 || (strcmp(argv[4], "complex") != 0 && strcmp(argv[4], "real") != 0)) {
    fprintf(stderr, "usage: peer_shtns time B REPS complex|real\n");
    return 2;
  }
  const int B = atoi(argv[2]), reps = atoi(argv[3]) > 0 ? atoi(argv[3]) : 1;
  const int complex_map = strcmp(argv[4], "complex") == 0;
  const char* env = getenv("OMP_NUM_THREADS");
  const int threads = env != NULL && atoi(env) > 0 ? atoi(env) : 1;
  const double eps = getenv("SHTNS_EPS") != NULL ? atof(getenv("SHTNS_EPS")) : 1e-10;
  if (B < 2) return 2;
  shtns_verbose(0);
  shtns_use_threads(threads);
  shtns_cfg sh = shtns_create(B - 1, B - 1, 1, sht_orthonormal);
  if (shtns_set_grid(sh, sht_reg_dct | SHT_THETA_CONTIGUOUS | SHT_SCALAR_ONLY, eps, 2 * B, 2 * B) < 0) {
    fprintf(stderr, "peer_shtns: shtns_set_grid failed\n");
    return 1;
  }
  const size_t n = (size_t)(2 * B) * (size_t)(2 * B);
  /* Real maps: orders m >= 0 (nlm); complex maps: every (l, m). */
  const size_t coefs = complex_map ? (size_t)B * (size_t)B : (size_t)sh->nlm;
  double complex* alm = fftw_malloc(coefs * sizeof *alm);
  double complex* z = complex_map ? fftw_malloc(n * sizeof *z) : NULL;
  double* v = complex_map ? NULL : fftw_malloc(n * sizeof *v);
  for (size_t i = 0; i < coefs; ++i) alm[i] = sin(1.3 * (double)i + 0.1) + I * cos(0.7 * (double)i + 0.4);
  if (!complex_map)
    for (int l = 0; l < B; ++l) alm[LM(sh, l, 0)] = creal(alm[LM(sh, l, 0)]);
  double* ta = malloc((size_t)reps * sizeof *ta);
  double* ts = malloc((size_t)reps * sizeof *ts);
  for (int r = -2; r < reps; ++r) { /* two rounds warm up */
    const double t0 = now();
    if (complex_map) SH_to_spat_cplx(sh, alm, z); else SH_to_spat(sh, alm, v);
    const double t1 = now();
    if (complex_map) spat_cplx_to_SH(sh, z, alm); else spat_to_SH(sh, v, alm);
    const double t2 = now();
    if (r >= 0) {
      ts[r] = t1 - t0;
      ta[r] = t2 - t1;
    }
  }
  const double ana_min = minimum(ta, reps), syn_min = minimum(ts, reps);
  printf("peer=shtns job=%s B=%d threads=%d reps=%d ana_med=%.6e ana_min=%.6e syn_med=%.6e syn_min=%.6e eps=%g\n",
         complex_map ? "complex" : "real", B, threads, reps, median(ta, reps), ana_min, median(ts, reps), syn_min, eps);
  fftw_free(alm);
  if (z) fftw_free(z);
  if (v) fftw_free(v);
  free(ta);
  free(ts);
  shtns_destroy(sh);
  return 0;
}
