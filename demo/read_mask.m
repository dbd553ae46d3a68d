% L = read_mask (file)
% The land-ocean mask of demo/data: the file's 0/1 digits, one row of the
% map per line, '#' lines being its header.
function L = read_mask (file)
  text = fileread (file);
  lines = strsplit (text, "\n");
  lines = lines(! cellfun (@isempty, lines));
  lines = lines(! strncmp (lines, '#', 1));
  L = double (cell2mat (lines') - '0');
end
