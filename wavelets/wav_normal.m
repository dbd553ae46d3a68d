## -*- texinfo -*-
## @deftypefn  {} {@var{W} =} wav_normal (@var{X}, @var{Y}, @var{Z}, @var{x0}, @var{y0}, @var{z0}, @var{a}, @var{gamma}, @var{isl1})
## @deftypefnx {} {@var{params} =} wav_normal ([])
## Gaussian on the sphere, dilated to a scale, at arbitrary points.
##
## A Gaussian centred on the direction (@var{x0}, @var{y0}, @var{z0}),
## carried to the scale @var{a} by stereographic dilation.  With
## @math{theta} the angle between a point and the centre, @math{t =
## tan(theta/2)} and the dilation factor
##
## @example
## lambda = 2 a / ((a^2 - 1) cos (theta) + a^2 + 1)
## @end example
##
## the value on the unit sphere is
##
## @example
## W = exp (-t^2 / a^2) * lambda        (isl1 not 1)
## W = exp (-t^2 / a^2) * lambda^2      (isl1 = 1)
## @end example
##
## lambda^2 is the Jacobian of the stereographic dilation: with
## @var{isl1} = 1 the integral over the sphere is the same at every scale,
## otherwise the quadratic norm is.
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
## The scale (dimensionless); a = 1 gives exp (-tan^2(theta/2)).
## @item gamma
## Rotation angle in radians; the Gaussian is isotropic, so it is read and
## ignored.
## @item isl1
## Exactly 1 squares the dilation factor; every other value (0, 2, 0.5, ...)
## keeps it plain.
## @end table
##
## The result @var{W} is a real double array of the size of @var{X}.
## @code{wav_normal ([])} returns the list of extra parameters with their
## defaults, the 1x2 cell @code{@{"isl1", 0@}}.
##
## Special values: at the centre W = 1/a (plain) or 1/a^2 (squared); for
## a = 1 both forms agree everywhere; at the antipode W is 0 (the
## exponential underflows).
##
## Errors: "There are not enough parameters" for any argument count other
## than 9 (or one empty argument); "'X', 'Y' and 'Z' must have the same size!";
## "'X', 'Y' and 'Z' must be full double arrays" for single, integer,
## logical, char, cell or sparse coordinates.
##
## Example:
## @example
## [X, Y, Z] = sphere (60);
## W = wav_normal (X, Y, Z, 0, 0, 1, 0.5, 0, 1);
## surf (X, Y, Z, W); shading interp; axis equal
## @end example
## @seealso{wav_gaussdiff, wav_normal_uu, wav_hat}
## @end deftypefn
