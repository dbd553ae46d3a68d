## -*- texinfo -*-
## @deftypefn  {} {@var{W} =} wav_modgauss (@var{X}, @var{Y}, @var{Z}, @var{x0}, @var{y0}, @var{z0}, @var{a}, @var{gamma}, @var{k_0})
## @deftypefnx {} {@var{params} =} wav_modgauss ([])
## Morlet wavelet on the sphere (complex valued), at arbitrary points.
##
## A Gaussian envelope times a complex plane wave of wave number @var{k_0}
## running along the wavelet's first axis.  The wavelet is directional: its
## frame has the centre direction (@var{x0}, @var{y0}, @var{z0}) as pole;
## for @var{gamma} = 0 the first axis points along the meridian away from
## the north pole (for a centre at the north pole: along +X) and the second
## axis eastwards; @var{gamma} turns both about the centre,
## counterclockwise seen from outside the sphere.
##
## With @math{theta} the angle between a point and the centre,
## @math{alpha} its azimuth in the frame, @math{rho = tan(theta/2) / a}
## and @math{x = rho cos(alpha)}, the value on the unit sphere is
##
## @example
## W = (1 + tan^2(theta/2)) / (2 a) * exp (-rho^2/2) * exp (i k_0 x)
## @end example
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
## @item k_0
## Wave number of the plane wave, in radians per unit of x.
## @end table
##
## The result @var{W} is a complex double array of the size of @var{X}
## (Octave narrows it to a real array when every imaginary part is zero, as
## for k_0 = 0).
## @code{wav_modgauss ([])} returns the list of extra parameters with their
## defaults, the 1x2 cell @code{@{"k_0", 6@}}.
##
## Special values: at the centre W = 1/(2a); with centre (0,0,1), gamma = 0,
## a = 1 and k_0 = 6, W(1,0,0) = exp (-1/2) exp (6i), about 0.582 - 0.169i,
## and W(0,1,0) = exp (-1/2), about 0.607; gamma + pi conjugates every value;
## k_0 = 0 gives a zero imaginary part; at the antipode W is 0.
##
## Errors: "There are not enough parameters" for any argument count other
## than 9 (or one empty argument); "'X', 'Y' and 'Z' must have the same size!";
## "'X', 'Y' and 'Z' must be full double arrays" for single, integer,
## logical, char, cell or sparse coordinates.
##
## Example:
## @example
## [X, Y, Z] = sphere (100);
## W = wav_modgauss (X, Y, Z, 0, 0, 1, 0.3, pi/4, 6);
## surf (X, Y, Z, real (W)); shading interp; axis equal
## @end example
## @seealso{wav_normal, wav_normal_uu}
## @end deftypefn
