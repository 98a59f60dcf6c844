/*
 * Three empty bodies; calling any of them leaves the job list unchanged.
 */
#include "Jobs.h"

namespace assetgen {

void addInterfaceJobs(Context&, JobList&) {}
void addHelpJobs(Context&, JobList&) {}
void addSoundJobs(Context&, JobList&) {}

} // namespace assetgen
