// The GL driver's dynamic thread-local blocks trip the leak checker on this C library
// (it faults walking them at exit), so these tests leave thread-local storage out of
// the roots. That makes the check stricter, not looser: the one block the loader keeps
// only through thread-local storage is named below; anything else reachable from
// nothing but thread-local storage is still reported.

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_options();
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:add_to_global_resize\n"; }
#endif
