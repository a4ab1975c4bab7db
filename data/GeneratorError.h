#pragma once

// The one exception the data generator stops on.

#include <stdexcept>

namespace datagen {

// Anything that stops the generator: a bad model, an encoder failure, an
// unwritable output. main prints it and exits non-zero, so the build stops.
struct GeneratorError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace datagen
