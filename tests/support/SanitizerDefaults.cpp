// Defaults for a test program built with AddressSanitizer, LeakSanitizer and UBSan; the
// sanitizers' runtimes call these hooks, other builds never do.

extern "C" {

// Qt's own leaks that the tests provoke:
// - a test that lets a refused value's exception run back through QTest's key event (to see that
//   it reaches the caller) unwinds past Qt's event delivery, which then never drops the guard it
//   took on the receiver (the program's own event loop catches such exceptions);
// - Qt makes its primary keyboard device on the first key event and never deletes it.
const char* __lsan_default_suppressions() {
    return "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n"
           "leak:QInputDevice::primaryKeyboard\n";
}

// Undefined behaviour fails the test instead of being printed and passed over.
const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}
}
