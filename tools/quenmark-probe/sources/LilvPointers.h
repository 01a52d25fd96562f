/*
 * Deleters and unique_ptr aliases that pass each lilv object to its matching lilv free function
 * when the pointer goes out of scope, so early returns release it. Only objects that lilv hands
 * over to the caller belong in them.
 */
#pragma once

#include <lilv/lilv.h>

#include <memory>

/** Owners of what lilv allocates for the caller. */
struct LilvWorldDeleter
{
    void operator() (LilvWorld* world) const { lilv_world_free (world); }
};

struct LilvNodeDeleter
{
    void operator() (LilvNode* node) const { lilv_node_free (node); }
};

struct LilvNodesDeleter
{
    void operator() (LilvNodes* nodes) const { lilv_nodes_free (nodes); }
};

struct LilvScalePointsDeleter
{
    void operator() (LilvScalePoints* points) const { lilv_scale_points_free (points); }
};

using LilvWorldPointer = std::unique_ptr<LilvWorld, LilvWorldDeleter>;
using LilvNodePointer = std::unique_ptr<LilvNode, LilvNodeDeleter>;
using LilvNodesPointer = std::unique_ptr<LilvNodes, LilvNodesDeleter>;
using LilvScalePointsPointer = std::unique_ptr<LilvScalePoints, LilvScalePointsDeleter>;
