#pragma once
// One CI pipeline run with its jobs, as the editor's status header carries it and mr_pipeline
// answers it. No key is ever left out.

#include <optional>
#include <string>
#include <vector>

#include "core/codec.hpp"
#include "core/json.hpp"

namespace orv::ide {

struct CiPipelineJob {
    std::string name;
    std::string state;
    std::string web_url;
    std::optional<double> duration; // as the forge reports it; null when it does not
};
ORV_RECORD(CiPipelineJob, field("name", &CiPipelineJob::name), field("state", &CiPipelineJob::state),
           field("web_url", &CiPipelineJob::web_url), field("duration", &CiPipelineJob::duration))

struct CiPipelineRun {
    std::string state;
    std::string web_url;
    std::vector<CiPipelineJob> jobs;
};
ORV_RECORD(CiPipelineRun, field("state", &CiPipelineRun::state), field("web_url", &CiPipelineRun::web_url),
           field("jobs", &CiPipelineRun::jobs))

inline Json pipeline_run_serialize(const CiPipelineRun& run) { return codec::encode(run); }

} // namespace orv::ide
