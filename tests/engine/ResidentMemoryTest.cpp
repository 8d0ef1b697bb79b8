/*
 * Checks how resident memory, split into data and mapped files, is read in megabytes from the text
 * of a process status file, and that the running process yields plausible figures.
 */
#include "engine/platform/ResidentMemory.h"

#include <gtest/gtest.h>

namespace {

// The lines around the two figures, as a status file has them.
constexpr const char* kStatus = "Name:\tsixfold\n"
                                "VmHWM:\t  139612 kB\n"
                                "VmRSS:\t  136704 kB\n"
                                "RssAnon:\t   65536 kB\n"
                                "RssFile:\t   74547 kB\n"
                                "RssShmem:\t       0 kB\n"
                                "Threads:\t35\n";

TEST(ResidentMemory, ReadsDataAndMappedFilesFromAStatusFile) {
    const auto resident = engine::residentMemoryFromStatus(kStatus);
    ASSERT_TRUE(resident.has_value());
    // 65536 kB / 1024 = 64 MB, from RssAnon; below, 74547 / 1024 gives about 72.8 from RssFile.
    EXPECT_DOUBLE_EQ(resident->data, 64.0);
    EXPECT_NEAR(resident->mappedFiles, 72.8, 0.01);
}

TEST(ResidentMemory, AStatusWithoutEitherFigureGivesNothing) {
    // In turn: the RssFile line is absent, the label matches only in the middle of a word, and the
    // value is not a number. One good figure is not enough.
    EXPECT_FALSE(engine::residentMemoryFromStatus("VmRSS:\t 136704 kB\nRssAnon:\t 65536 kB\n"));
    EXPECT_FALSE(engine::residentMemoryFromStatus("XRssFile:\t 1 kB\nRssAnon:\t 2 kB\n"));
    EXPECT_FALSE(engine::residentMemoryFromStatus("RssAnon:\tnone\nRssFile:\t 2 kB\n"));
}

TEST(ResidentMemory, ThisProcessIsResidentWithDataAndCode) {
    const auto resident = engine::residentMemoryNow();
    ASSERT_TRUE(resident.has_value());
    EXPECT_GT(resident->data, 0.0);
    EXPECT_GT(resident->mappedFiles, 0.0);
    // A peak of the whole resident set cannot be below the data part of it now.
    EXPECT_GE(engine::peakResidentMegabytes(), resident->data);
}

} // namespace
