#pragma once
// The filter and output lists of a video profile. The recorder adds the per-frame drawing of the
// filters and the video file output; the profile needs the lists, their persistence and copies.

#include "filters/CFilters.h"
#include "outputs/COutputs.h"
#include "outputs/Ids.h"

class CVideoFilters : public CFilters
{
public:
    CVideoFilters() : CFilters(3) {}
    CVideoFilters& operator=(const CVideoFilters& other)
    {
        CFilters::operator=(other);
        return *this;
    }
};

class CVideoOutputs : public COutputs
{
public:
    CVideoOutputs() : COutputs(OutputMode::Video) {}
    CVideoOutputs& operator=(const CVideoOutputs& other)
    {
        COutputs::operator=(other);
        return *this;
    }
};
