// Linked into every module built for Octave's interleaved complex API
// (SPHAERA_INTERLEAVED, host.h): Octave looks this symbol up when it loads a
// module and hands such a module its complex arrays interleaved.
extern "C" {
extern const int __mx_has_interleaved_complex__;
const int __mx_has_interleaved_complex__ = 1;
}
