## -*- texinfo -*-
## @deftypefn  {} {@var{W} =} wav_normal_uu (@var{X}, @var{Y}, @var{Z}, @var{x0}, @var{y0}, @var{z0}, @var{a}, @var{gamma})
## @deftypefnx {} {@var{params} =} wav_normal_uu ([])
## Second derivative of a Gaussian along the wavelet's first axis, on the
## sphere, at arbitrary points.
##
## The wavelet is directional.  Its frame has the centre direction
## (@var{x0}, @var{y0}, @var{z0}) as pole; for @var{gamma} = 0 its first axis
## points along the meridian away from the north pole (for a centre at the
## north pole: along +X) and its second axis eastwards.  @var{gamma} turns
## both axes about the centre, counterclockwise seen from outside the sphere.
##
## With @math{theta} the angle between a point and the centre,
## @math{alpha} its azimuth in the frame (from the first axis towards the
## second), @math{rho = 2 tan(theta/2) / a} and
## @math{x = rho cos(alpha)}, the value on the unit sphere is
##
## @example
## W = (1 + tan^2(theta/2)) * sqrt (4/(3*pi)) / a * (1 - x^2) * exp (-rho^2/2)
## @end example
##
## the negative second derivative along x of the planar Gaussian
## exp (-(x^2 + y^2)/2), carried onto the sphere by stereographic projection.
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
## @end table
##
## The result @var{W} is a real double array of the size of @var{X}.
## @code{wav_normal_uu ([])} returns the list of extra parameters, a 1x0
## cell: this wavelet has none.
##
## Special values: at the centre W = sqrt (4/(3 pi)) / a, about 0.6515 for
## a = 1; along the first axis W changes sign where rho = 1; gamma + pi gives
## the same values as gamma; at the antipode W is 0.
##
## Errors: "There are not enough parameters" for any argument count other
## than 8 (or one empty argument); "'X', 'Y' and 'Z' must have the same size!";
## "'X', 'Y' and 'Z' must be full double arrays" for single, integer,
## logical, char, cell or sparse coordinates.
##
## Example:
## @example
## [X, Y, Z] = sphere (80);
## W = wav_normal_uu (X, Y, Z, 0, 0, 1, 0.4, pi/6);
## surf (X, Y, Z, W); shading interp; axis equal
## @end example
## @seealso{wav_normal_uv, wav_normal}
## @end deftypefn
