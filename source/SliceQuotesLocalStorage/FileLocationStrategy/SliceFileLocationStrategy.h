#pragma once

#include "SliceQuotesLocalStorage/FileLocationStrategy/ISliceFileLocationStrategy.h"

namespace ortivel {

/// What all strategies share. Unless a variant says otherwise, a slice has a file to itself, named by the timeframe.
class SliceFileLocationStrategy : public ISliceFileLocationStrategy
{
public:
    const char* getTimeframe() const final { return timeframe_; }
    std::string getFilename(const SlicePtr& slice) const final;
    SlicesIteratorPtr getsFileSliceIterator(const SlicePtr& slice) const final;
    SlicePtr getFirstFileSlice(const SlicePtr& slice) const final;

protected:
    explicit SliceFileLocationStrategy(const char* timeframe) : timeframe_(timeframe) {}

private:
    /// The file's path within the instrument's folder, without the extension.
    virtual std::string getStem(const Slice& slice) const { return slice.timeframe; }

    virtual SlicesIteratorPtr walkFile(const SlicePtr& slice) const;
    virtual SlicePtr findFirst(const SlicePtr& slice) const { return slice; }

    const char* timeframe_;
};

/// Four weeks to a file, "m1/2021_5-8.hst". No file crosses a year, so week 53 is alone in its own.
class SliceFileLocationStrategy_m1 final : public SliceFileLocationStrategy
{
public:
    SliceFileLocationStrategy_m1() : SliceFileLocationStrategy("m1") {}

private:
    std::string getStem(const Slice& slice) const override;
    SlicesIteratorPtr walkFile(const SlicePtr& slice) const override;
    SlicePtr findFirst(const SlicePtr& slice) const override;
};

/// "H1/2021.hst"
class SliceFileLocationStrategy_H1 final : public SliceFileLocationStrategy
{
public:
    SliceFileLocationStrategy_H1() : SliceFileLocationStrategy("H1") {}

private:
    std::string getStem(const Slice& slice) const override;
    SlicesIteratorPtr walkFile(const SlicePtr& slice) const override;
};

class SliceFileLocationStrategy_D1 final : public SliceFileLocationStrategy
{
public:
    SliceFileLocationStrategy_D1() : SliceFileLocationStrategy("D1") {}
};

class SliceFileLocationStrategy_W1 final : public SliceFileLocationStrategy
{
public:
    SliceFileLocationStrategy_W1() : SliceFileLocationStrategy("W1") {}
};

class SliceFileLocationStrategyMonth1 final : public SliceFileLocationStrategy
{
public:
    SliceFileLocationStrategyMonth1() : SliceFileLocationStrategy("M1") {}
};

} // namespace ortivel
