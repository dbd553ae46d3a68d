## Every failing form of every module, called many times in one Octave
## session, leaves the process's memory where it was: an error path that
## forgot to release a copy, a table or an FFTW plan would grow it by the
## size of what it kept, times the number of calls.  The arguments are large
## enough (32 kB for the transforms) that keeping one per call shows clearly.

%!function kb = resident_kb ()
%!  status = fileread ("/proc/self/status");
%!  kb = str2double (regexp (status, 'VmRSS:\s*(\d+)', "tokens", "once"){1});
%!endfunction

## Calls f n times after a warm-up (first-use allocations of Octave itself),
## and returns the growth of the resident memory in kB and how many calls
## raised an error.  What the calls print (the transforms' usage line) is
## captured, not shown.
%!function [growth, raised] = growth_over_calls (f, n)
%!  for k = 1:200
%!    try
%!      evalc ("f ();");
%!    catch
%!    end_try_catch
%!  endfor
%!  before = resident_kb ();
%!  raised = 0;
%!  for k = 1:n
%!    try
%!      evalc ("f ();");
%!    catch
%!      raised += 1;
%!    end_try_catch
%!  endfor
%!  growth = resident_kb () - before;
%!endfunction

%!shared calls, tolerance_kb
%! calls = 2000;
%! tolerance_kb = 1024;

## The transforms: each argument error, and the wrong argument counts that
## only print the usage line.
%!test
%! g = reshape (1:4096, 64, 64) / 4096;
%! forms = {
%!   "4 x 6",        @() ylminverse (ones (64, 63));
%!   "int32",        @() ylminverse (int32 (g));
%!   "single",       @() ylminverse (single (g));
%!   "char",         @() ylminverse (char (65 * ones (64)));
%!   "logical",      @() ylminverse (g > 0.5);
%!   "cell",         @() ylminverse (num2cell (g));
%!   "empty",        @() ylminverse ([]);
%!   "sparse",       @() ylminverse (sparse (g));
%!   "3-D",          @() ylminverse (ones (64, 32, 2));
%!   "no argument",  @() ylminverse ();
%!   "two",          @() ylminverse (1, 2);
%! };
%! for i = 1:rows (forms)
%!   [growth, raised] = growth_over_calls (forms{i, 2}, calls);
%!   assert (raised, calls * ! any (strcmp (forms{i, 1}, {"no argument", "two"})), forms{i, 1});
%!   assert (growth < tolerance_kb, sprintf ("ylminverse, %s: %d kB more", forms{i, 1}, growth));
%! endfor

%!test
%! g = reshape (1:4096, 64, 64) / 4096;
%! forms = {
%!   "4 x 6",        @() ylmforward (ones (64, 62));
%!   "odd",          @() ylmforward (ones (63));
%!   "int32",        @() ylmforward (int32 (g));
%!   "single",       @() ylmforward (single (g));
%!   "char",         @() ylmforward (char (65 * ones (64)));
%!   "logical",      @() ylmforward (g > 0.5);
%!   "cell",         @() ylmforward (num2cell (g));
%!   "empty",        @() ylmforward ([]);
%!   "sparse",       @() ylmforward (sparse (g));
%!   "3-D",          @() ylmforward (ones (64, 32, 2));
%!   "no argument",  @() ylmforward ();
%!   "two",          @() ylmforward (1, 2);
%! };
%! for i = 1:rows (forms)
%!   [growth, raised] = growth_over_calls (forms{i, 2}, calls);
%!   assert (raised, calls * ! any (strcmp (forms{i, 1}, {"no argument", "two"})), forms{i, 1});
%!   assert (growth < tolerance_kb, sprintf ("ylmforward, %s: %d kB more", forms{i, 1}, growth));
%! endfor

## The wavelets: each way the protocol refuses a call, and scalars the host
## cannot read.  X, Y and Z have 4096 points.
%!test
%! p = reshape (linspace (-1, 1, 4096), 64, 64);
%! names = {"wav_hat", "wav_normal", "wav_normal_uu", "wav_normal_uv", ...
%!          "wav_gaussdiff", "wav_modgauss", "wav_stretchedhat"};
%! counts = [8 9 8 8 10 9 10];
%! for w = 1:numel (names)
%!   f = str2func (names{w});
%!   extra = num2cell (ones (1, counts(w) - 8));
%!   forms = {
%!     "no argument",   @() f ();
%!     "one argument",  @() f (p);
%!     "one too few",   @() f (p, p, p, 0, 0, 1, 0.5, extra{:});
%!     "one too many",  @() f (p, p, p, 0, 0, 1, 0.5, 0, extra{:}, 1);
%!     "sizes",         @() f (p, p(:, 1:32), p, 0, 0, 1, 0.5, 0, extra{:});
%!     "single points", @() f (single (p), single (p), single (p), 0, 0, 1, 0.5, 0, extra{:});
%!     "sparse points", @() f (sparse (p), p, p, 0, 0, 1, 0.5, 0, extra{:});
%!     "empty scale",   @() f (p, p, p, 0, 0, 1, [], 0, extra{:});
%!     "cell angle",    @() f (p, p, p, 0, 0, 1, 0.5, {0}, extra{:});
%!   };
%!   for i = 1:rows (forms)
%!     [growth, raised] = growth_over_calls (forms{i, 2}, calls);
%!     assert (raised, calls, [names{w} ", " forms{i, 1}]);
%!     assert (growth < tolerance_kb, sprintf ("%s, %s: %d kB more", names{w}, forms{i, 1}, growth));
%!   endfor
%! endfor
