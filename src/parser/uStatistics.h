#pragma once
// The statistics library (group "Statistics"): Count, Sum, Avg, Min, Max,
// the geometric and harmonic means, deviations, variance, skewness and
// Random, each over any number of arguments.
void AddStatisticsFunctions();
