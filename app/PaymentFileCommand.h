#pragma once
// `zorel --payment-file OUT.xml --kind krprev|plnar [--ids 1,2,3] [--again]`: a payment file
// without a window. Empty or past execution dates move to the next business day (told on
// standard error); orders sent before are refused unless --again is given.
struct TCommandLine;

// Writes the file and records it; prints what it did to standard output and faults to standard
// error. 0 when the file was written, 1 otherwise.
int RunPaymentFileCommand(const TCommandLine& commandLine);
