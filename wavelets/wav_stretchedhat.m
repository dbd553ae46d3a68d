## -*- texinfo -*-
## @deftypefn  {} {@var{W} =} wav_stretchedhat (@var{X}, @var{Y}, @var{Z}, @var{x0}, @var{y0}, @var{z0}, @var{a}, @var{gamma}, @var{e}, @var{s})
## @deftypefnx {} {@var{params} =} wav_stretchedhat ([])
## Elongated Mexican hat wavelet on the sphere, at arbitrary points.
##
## The negative Laplacian of a planar Gaussian with variance sigma1 along
## the wavelet's first axis and sigma2 along its second, carried onto the
## sphere by stereographic projection and dilated to the scale @var{a}.
## The two variances come from the elongation @var{e} and their sum @var{s}:
##
## @example
## kappa = (1 - e^2)^(1/4),  sigma1 = s / (kappa + 1),  sigma2 = s - sigma1
## @end example
##
## so sigma2/sigma1 = kappa and the hat is longer along the first axis.
## The wavelet is directional: its frame has the centre direction
## (@var{x0}, @var{y0}, @var{z0}) as pole; for @var{gamma} = 0 the first axis
## points along the meridian away from the north pole (for a centre at the
## north pole: along +X) and the second axis eastwards; @var{gamma} turns
## both about the centre, counterclockwise seen from outside the sphere.
##
## With @math{theta} the angle between a point and the centre,
## @math{alpha} its azimuth in the frame, @math{r = 2 tan(theta/2)},
## @math{x = (r/a) cos(alpha)} and @math{y = (r/a) sin(alpha)}, the value on
## the unit sphere is
##
## @example
## W = (1 + r^2/4) * N / a * (sigma1 + sigma2 - (sigma2/sigma1) x^2 - (sigma1/sigma2) y^2)
##     * exp (-(x^2/sigma1 + y^2/sigma2) / 2)
## N = 2 / sqrt (pi sqrt (sigma1 sigma2) (2 sigma1 sigma2 + 3 sigma1^2 + 3 sigma2^2))
## @end example
##
## N gives the planar function unit quadratic norm; it also has zero
## integral.  With e = 0 and s = 2 this is the Mexican hat of
## @code{wav_hat}.
##
## Arguments:
## @table @var
## @item X, Y, Z
## Cartesian coordinates of the points, full double arrays of one size
## (real parts are used).  Points are taken as given: they are not
## normalised; points off the unit sphere are evaluated by the same formula
## with their squared distance from the pole of the frame.
## @item x0, y0, z0
## The centre direction, of any nonzero length.
## @item a
## The scale (dimensionless).
## @item gamma
## Rotation angle of the wavelet about its centre, in radians.
## @item e
## The elongation, -1 < e < 1 (only e^2 matters; 0 gives an isotropic hat).
## @item s
## The sum sigma1 + sigma2 of the two variances, positive.
## @end table
##
## The result @var{W} is a real double array of the size of @var{X}.
## @code{wav_stretchedhat ([])} returns the list of extra parameters with
## their defaults, the 1x4 cell @code{@{"e", 0.99, "s", 2@}}.
##
## Special values: at the centre W = s N / a, about 0.805 for the defaults
## and a = 1; with centre (0,0,1), gamma = 0, a = 1 and the defaults,
## W(1,0,0) is about 0.101 and W(0,1,0) about -0.179.  Along the first axis
## W changes sign at (r/a)^2 = s sigma1/sigma2, along the second at
## (r/a)^2 = s sigma2/sigma1.  gamma + pi gives the same values as gamma.
##
## Points other than the centre that lie on the axis through the origin and
## the centre (on the unit sphere: the antipode) have no azimuth in the
## frame; they are given the value reached along the first axis, which is 0
## at the antipode.
##
## Errors: "There are not enough parameters" for any argument count other
## than 10 (or one empty argument); "'X', 'Y' and 'Z' must have the same
## size!"; "'X', 'Y' and 'Z' must be full double arrays" for single, integer,
## logical, char, cell or sparse coordinates.
##
## Example:
## @example
## [X, Y, Z] = sphere (100);
## W = wav_stretchedhat (X, Y, Z, 0, 0, 1, 0.3, pi/3, 0.99, 2);
## surf (X, Y, Z, W); shading interp; axis equal
## @end example
## @seealso{wav_hat, wav_normal_uu}
## @end deftypefn
