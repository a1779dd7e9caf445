#pragma once
// Navigation meshes kept on disk between runs: a run of a level whose static geometry and build
// settings were seen before loads the packed mesh instead of voxelising the level again.
#include <cstddef>
#include <string>

#include "runtime/navigation/backend/nav_mesh.h"

namespace engine {

class NavDiskCache {
public:
    // `folder` empty: nothing is kept, every mesh is built.
    explicit NavDiskCache(std::string folder) : folder_(std::move(folder)) {}

    // The mesh of these inputs: read from the folder when a sound file for exactly them is there,
    // else built and written (atomically). A damaged, truncated or foreign file is rebuilt and
    // replaced, with a log line; a file that cannot be written only costs the next run its time.
    backend::nav::NavMesh get(const backend::nav::TriangleSoup& soup, const backend::nav::BuildSettings& settings);

    // $BRAWL_NAV_CACHE ("off": none), else $XDG_CACHE_HOME/brawl/navmesh, else ~/.cache/brawl/navmesh.
    static std::string default_folder();
    // The file that holds the mesh of these inputs: 64 hex digits of a SHA-256 of them, the
    // library's data version, ours and the build's secret (each build has files of its own).
    std::string file_for(const backend::nav::TriangleSoup& soup, const backend::nav::BuildSettings& settings) const;

    std::size_t loads() const { return loads_; }
    std::size_t builds() const { return builds_; }

private:
    std::string folder_;
    std::size_t loads_ = 0, builds_ = 0;
};

}  // namespace engine
