% params = wavelet_defaults (name)
% The default extra parameters of wav_<name>, in its order, as a cell.
function params = wavelet_defaults (name)
  p = feval (['wav_' name], []);
  params = p(2:2:end);
end
