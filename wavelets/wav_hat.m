## -*- texinfo -*-
## @deftypefn  {} {@var{W} =} wav_hat (@var{X}, @var{Y}, @var{Z}, @var{x0}, @var{y0}, @var{z0}, @var{a}, @var{gamma})
## @deftypefnx {} {@var{params} =} wav_hat ([])
## Mexican hat wavelet on the sphere, at arbitrary points.
##
## The planar Mexican hat of scale @var{a}, carried onto the unit sphere by
## stereographic dilation.  With @math{theta} the angle between a point and
## the centre direction and @math{t = tan(theta/2)}, the value on the unit
## sphere is
##
## @example
## W = (1 + t^2) * (2 - 4 t^2 / a^2) * exp (-2 t^2 / a^2) / (a * sqrt (2*pi))
## @end example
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
## The scale (dimensionless; a = 1 puts the zero crossing at theta = 2 atan (1/sqrt (2)),
## about 70.5 degrees).
## @item gamma
## Rotation angle in radians; the Mexican hat is isotropic, so it is read and
## ignored.
## @end table
##
## The result @var{W} is a real double array of the size of @var{X}.
## @code{wav_hat ([])} returns the list of extra parameters, a 1x0 cell:
## this wavelet has none.
##
## Special values: at the centre W = 2 / (a sqrt (2 pi)), about 0.7979 for
## a = 1; W = 0 where 4 tan^2(theta/2) = 2 a^2; at the antipode W is 0 (the
## exponential underflows).
##
## Errors: "There are not enough parameters" for any argument count other
## than 8 (or one empty argument); "'X', 'Y' and 'Z' must have the same size!";
## "'X', 'Y' and 'Z' must be full double arrays" for single, integer,
## logical, char, cell or sparse coordinates.
##
## Example:
## @example
## [X, Y, Z] = sphere (60);
## W = wav_hat (X, Y, Z, 0, 0, 1, 0.5, 0);
## surf (X, Y, Z, W); shading interp; axis equal
## @end example
## @seealso{wav_normal, wav_stretchedhat}
## @end deftypefn
