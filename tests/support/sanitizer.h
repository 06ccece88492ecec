// Whether a sanitizer that owns malloc and the address space (AddressSanitizer, MemorySanitizer)
// is built in: QUON_SANITIZER_OWNS_MALLOC is then defined. Tests that count allocations or limit
// the address space have nothing to measure under one.
#ifndef QUON_TESTS_SUPPORT_SANITIZER_H
#define QUON_TESTS_SUPPORT_SANITIZER_H

#ifdef __SANITIZE_ADDRESS__
#define QUON_SANITIZER_OWNS_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define QUON_SANITIZER_OWNS_MALLOC 1
#endif
#endif

#endif  // QUON_TESTS_SUPPORT_SANITIZER_H
