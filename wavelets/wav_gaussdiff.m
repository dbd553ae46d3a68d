## -*- texinfo -*-
## @deftypefn  {} {@var{W} =} wav_gaussdiff (@var{X}, @var{Y}, @var{Z}, @var{x0}, @var{y0}, @var{z0}, @var{a}, @var{gamma}, @var{alpha}, @var{isl1})
## @deftypefnx {} {@var{params} =} wav_gaussdiff ([])
## Difference-of-Gaussians wavelet on the sphere, at arbitrary points.
##
## The Gaussian of @code{wav_normal} dilated to the scale @var{a}, minus the
## same Gaussian dilated to the scale @var{alpha}*@var{a}.  With
## @math{theta} the angle between a point and the centre, @math{t =
## tan(theta/2)} and the dilation factor at scale b
##
## @example
## lambda(b) = 2 b / ((b^2 - 1) cos (theta) + b^2 + 1)
## @end example
##
## the value on the unit sphere is, with b = alpha*a,
##
## @example
## W = lambda(a) exp (-t^2/a^2) - lambda(b) exp (-t^2/b^2) / alpha      (isl1 = 0)
## W = lambda(a)^2 exp (-t^2/a^2) - lambda(b)^2 exp (-t^2/b^2)          (otherwise)
## @end example
##
## that is @code{wav_normal} with isl1 0 at scale a minus 1/alpha times its
## value at scale alpha*a, or @code{wav_normal} with isl1 1 at both scales.
## Both terms of the second (squared) form have the same integral over the
## sphere, so that form integrates to zero.
##
## Arguments:
## @table @var
## @item X, Y, Z
## Cartesian coordinates of the points, full double arrays of one size
## (real parts are used).  Points are taken as given: they are not
## normalised, and points off the unit sphere are evaluated by the same
## formula with their squared distance from the centre.
## @item x0, y0, z0
## The centre direction, of any nonzero length.
## @item a
## The scale of the first Gaussian (dimensionless).
## @item gamma
## Rotation angle in radians; the wavelet is isotropic, so it is read and
## ignored.
## @item alpha
## Ratio of the second scale to the first (alpha and -alpha give the same
## values; alpha = 1 gives 0 everywhere).
## @item isl1
## 0 selects the plain form; every other value (1, 2, 0.5, NaN, ...) the
## squared form.  Note that @code{wav_normal} squares only for exactly 1.
## @end table
##
## The result @var{W} is a real double array of the size of @var{X}.
## @code{wav_gaussdiff ([])} returns the list of extra parameters with their
## defaults, the 1x4 cell @code{@{"alpha", 1.25, "isl1", 0@}}.
##
## Special values: at the centre W = (1 - 1/alpha^2)/a (plain) or
## (1 - 1/alpha^2)/a^2 (squared), 0.36 for the defaults and a = 1; at the
## antipode W is 0 (both exponentials underflow).
##
## Errors: "There are not enough parameters" for any argument count other
## than 10 (or one empty argument); "'X', 'Y' and 'Z' must have the same
## size!"; "'X', 'Y' and 'Z' must be full double arrays" for single, integer,
## logical, char, cell or sparse coordinates.
##
## Example:
## @example
## [X, Y, Z] = sphere (60);
## W = wav_gaussdiff (X, Y, Z, 0, 0, 1, 0.3, 0, 1.25, 1);
## surf (X, Y, Z, W); shading interp; axis equal
## @end example
## @seealso{wav_normal, wav_hat}
## @end deftypefn
