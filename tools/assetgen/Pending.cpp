#include "Jobs.h"

namespace assetgen {

void addItemJobs(Context&, JobList&) {}
void addEffectJobs(Context&, JobList&) {}
void addInterfaceJobs(Context&, JobList&) {}
void addHelpJobs(Context&, JobList&) {}
void addSoundJobs(Context&, JobList&) {}

} // namespace assetgen
