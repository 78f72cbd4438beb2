/*
 * Swaps the process-wide content root for a temporary folder, putting the saved one back before
 * that folder's member is destroyed.
 */
#include "support/ContentRoot.hpp"

#include "flixel/system/ContentRoot.hpp"

namespace test {

ContentRoot::ContentRoot() : previous_(flixel::system::ContentRoot::get()) {
    flixel::system::ContentRoot::set(dir_.path());
}

ContentRoot::~ContentRoot() { flixel::system::ContentRoot::set(previous_); }

} // namespace test
