// The one place a loading job's library is closed and its failure reported.

#include "assets/LibraryLoad.h"

#include "assets/DataLibrary.h"
#include "mirel/core/Error.h"

bool load_with_library(const std::function<void(DataLibrary&)>& load) {
    DataLibrary library;
    try {
        load(library);
    } catch (const mirel::BaseError& error) {
        library.close();
        error.print();
        return false;
    }
    library.close();
    return true;
}
