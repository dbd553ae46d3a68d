## -*- texinfo -*-
## @deftypefn {} {[@var{theta}, @var{phi}] =} ylm_grid (@var{B})
## The colatitudes and longitudes, in radians, of the 2B x 2B sample grid
## of bandwidth @var{B} that @code{ylmforward} reads and @code{ylminverse}
## writes.
##
## Row t+1 of a sample matrix holds colatitude @var{theta}(t+1) and column
## j+1 longitude @var{phi}(j+1), for t, j = 0, @dots{}, 2B-1:
##
## @example
## @group
## theta_t = (2t+1) * pi / (4B)    # 0 at the north pole, pi at the south
## phi_j   = 2 * pi * j / (2B)     # phi_0 = 0
## @end group
## @end example
##
## Both are equally spaced; the colatitudes stay half a step away from
## either pole, and the longitudes go round the full circle.  @var{theta} is
## a 2B x 1 column and @var{phi} a 1 x 2B row, so that an expression in both
## (with Octave's broadcasting) is the 2B x 2B sample matrix.  @var{B} is a
## positive integer scalar.
##
## Example: the point (x, y, z) of every sample, and a wavelet on the grid.
##
## @example
## @group
## B = 32;
## [theta, phi] = ylm_grid (B);
## X = sin (theta) .* cos (phi);      # 64 x 64
## Y = sin (theta) .* sin (phi);
## Z = cos (theta) .* ones (size (phi));
## W = wav_hat (X, Y, Z, 0, 0, 1, 0.3, 0);
## C = ylmforward (W);                # its spherical harmonic coefficients
## @end group
## @end example
##
## @seealso{ylm_index, ylm_degree_order, ylmforward, ylminverse}
## @end deftypefn

function [theta, phi] = ylm_grid (B)
  if (nargin != 1)
    print_usage ();
  endif
  if (! (isnumeric (B) && isreal (B) && isscalar (B) && B >= 1 && B == fix (B)))
    error ("ylm_grid: B must be a positive integer");
  endif
  B = double (B);
  theta = (2 * (0:2*B-1)' + 1) * pi / (4 * B);
  phi = 2 * pi * (0:2*B-1) / (2 * B);
endfunction
