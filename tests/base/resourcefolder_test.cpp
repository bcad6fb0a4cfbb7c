/*
 * Checks that InstalledResourcesFolder maps the folder the program runs from to the resource
 * folder beside it. There is one parameter row per folder layout, and the naming lambda turns each
 * row's name into the test's suffix.
 */
#include "base/resourcefolder.h"

#include <gtest/gtest.h>

namespace {

// One case: a name usable as a test suffix, the program folder, and the folder expected back,
// compared as UTF-8.
struct Row
{
    const char *name;
    const char *programFolder;
    const char *expected;
};

class ResourceFolder : public ::testing::TestWithParam<Row>
{
};

TEST_P(ResourceFolder, IsTheShareFolderBesideTheProgramFolder)
{
    const Row &row = GetParam();
    EXPECT_EQ(InstalledResourcesFolder(QString::fromUtf8(row.programFolder)).toStdString(), row.expected);
}

// The rows show that a trailing slash and "." or ".." segments are normalised away, that a
// relative folder stays relative, and that an empty folder gives an empty result.
INSTANTIATE_TEST_SUITE_P(Layouts, ResourceFolder,
                         ::testing::Values(Row{"SystemPrefix", "/usr/bin", "/usr/share/kivra"},
                                           Row{"LocalPrefix", "/usr/local/bin", "/usr/local/share/kivra"},
                                           Row{"OwnPrefix", "/opt/kivra 1.0/bin", "/opt/kivra 1.0/share/kivra"},
                                           Row{"BuildTree", "/home/user/kivra/build/bin",
                                               "/home/user/kivra/build/share/kivra"},
                                           Row{"TrailingSlash", "/usr/bin/", "/usr/share/kivra"},
                                           Row{"DotsInTheFolder", "/opt/kivra/./bin/../bin", "/opt/kivra/share/kivra"},
                                           Row{"RelativeFolder", "bin", "share/kivra"}, Row{"NoFolder", "", ""}),
                         [](const ::testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });

} // namespace
