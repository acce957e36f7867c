# Deterministic test files (sourced, not run): generate KIND SEED SIZE
# writes SIZE bytes to the standard output. random: xorshift32 words (a longer file of the same seed
# starts with the shorter one); text: words and line breaks; zeros; pattern:
# a repeated line with a random byte now and then; mixed: 4 KB of text and
# 4 KB of random bytes in turn.
generate() {
    perl -e '
        my ($kind, $seed, $size) = @ARGV;
        my $x = (($seed + 1) * 2654435761) & 0xFFFFFFFF;
        sub next32 {
            $x ^= ($x << 13) & 0xFFFFFFFF;
            $x ^= $x >> 17;
            $x ^= ($x << 5) & 0xFFFFFFFF;
            return $x;
        }
        my @words = qw(volume disk setup file data stream record the of and
                       install program window byte block a to in checksum);
        my $out = "";
        while (length($out) < $size) {
            if ($kind eq "random") {
                $out .= pack("V", next32());
            } elsif ($kind eq "text") {
                $out .= $words[next32() % @words] . (next32() % 9 ? " " : "\r\n");
            } elsif ($kind eq "zeros") {
                $out .= "\0" x $size;
            } elsif ($kind eq "pattern") {
                $out .= "line of a pattern 0123456789" . chr(next32() % 256) . "\n";
            } elsif ($kind eq "mixed") {
                my $chunk = "";
                if ((length($out) / 4096) % 2) {
                    $chunk .= pack("V", next32()) while length($chunk) < 4096;
                } else {
                    $chunk .= $words[next32() % @words] . " " while length($chunk) < 4096;
                }
                $out .= substr($chunk, 0, 4096);
            } else {
                die "unknown kind $kind\n";
            }
        }
        binmode STDOUT;
        print substr($out, 0, $size);
    ' "$@"
}
