## sphaera_demo (OUTDIR)
## The toolbox at work: evaluates the wavelets on a grid of the sphere and
## runs the spherical harmonic transforms on a band-limited function, then
## the fast transforms beside them, draws the wavelet transform of a map and
## the gradient of one by a spin-weighted synthesis, and analyses a real map
## (Earth's land and ocean) on its own 180 x 360 grid,
## printing what it finds and writing its pictures into OUTDIR.
function sphaera_demo (outdir)
  if (nargin < 1)
    outdir = "demo-output";
  endif
  if (! exist (outdir, "dir"))
    mkdir (outdir);
  endif
  warning ("off", "Octave:gnuplot-graphics");
  graphics_toolkit ("gnuplot");
  demo_wavelets (outdir);
  demo_transforms (outdir);
  demo_fast_transforms ();
  demo_cwt (outdir);
  demo_spin (outdir);
  demo_land_mask (outdir);
  demo_denoise (outdir);
endfunction
