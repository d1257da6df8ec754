#pragma once
// The Prometheus text exposition format (version 0.0.4) of the servers' figures.

#include "ServerMetrics.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kMetricsContentType = "text/plain; version=0.0.4; charset=utf-8";

// Every metric with its HELP and TYPE lines, one sample per server (and per state, transfer kind
// or log line type), the server named by the "server" label.
std::string RenderMetrics(const std::vector<t_servermetrics>& servers);

// A label value as the format writes it between its quotes.
std::string EscapeLabelValue(std::string_view value);
