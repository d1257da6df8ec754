#pragma once
// For the reporter itself: should it crash, the text report it already holds goes to standard
// error and the reporter ends with its signal. It never starts another reporter.

#include <string>

// `report` must outlive the reporter's work; it may be replaced by calling again. Once the report
// is out, the crashed process is told on `handlerSocket` that the crash is dealt with.
void InstallReporterFallback(const std::string& report, int handlerSocket);

// Writes the report to standard error (also the way out when there is no display).
void WriteReportToStandardError(const std::string& report);
