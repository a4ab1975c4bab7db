#pragma once

// A loading job over a data library that lives only as long as the job.

#include <functional>

class DataLibrary;

// Runs load on a fresh library, then closes the library, failed or not. A
// mirel::BaseError thrown by load is reported with its print() and gives
// false; anything else passes through.
bool load_with_library(const std::function<void(DataLibrary&)>& load);
