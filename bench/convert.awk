# The same conversion as kelvaro-convert in one awk pass: the baseline of the
# benchmark. Per record: the name (every token before the last eight, joined
# by single spaces) cut or padded to eight bytes, then the eight numbers in the
# CSV table's widths, ";" between fields, CR LF after each line.
#
#   mawk -f bench/convert.awk export.asc > export.asc.csv
#
# printf rounds the value's exact binary expansion, halves to even, where
# kelvaro-convert raises a fraction by 2^-52 of itself and rounds halves away
# from zero. The two agree on every number written with no more decimals than
# its column shows, as in the benchmark's generated exports.
BEGIN { RS = "\r\n" }
NF >= 9 {
  name = $1
  for (i = 2; i <= NF - 8; i++) name = name " " $i
  printf "%-8.8s;%4.0f;%3.0f;%3.0f;%12.3f;%7.3f;%4.0f;%3.0f;%3.0f\r\n", name,
         $(NF-7), $(NF-6), $(NF-5), $(NF-4), $(NF-3), $(NF-2), $(NF-1), $NF
}
