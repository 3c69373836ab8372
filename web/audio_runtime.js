// SDL's browser audio driver calls two of the runtime's JavaScript functions from its inline code
// (the audio context's resume on the first touch or key, and the call into the wasm callback).
// Inline code does not tell the linker what it uses, so this library function depends on both and
// the audio output calls it once: the linker then keeps them.
mergeInto(LibraryManager.library, {
  tumbo_keep_audio_runtime__deps: ['$autoResumeAudioContext', '$dynCall'],
  tumbo_keep_audio_runtime: function () {},
});
