/*
 * Feeds fixed texts in the format of the Linux mount table, kernel release and meminfo to the
 * parsers, then runs the real query once on the machine at hand. As that result differs by
 * machine, the last test checks only relations between the values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/MachineFacts.h"

using namespace QV;

namespace {

TEST(MachineFacts, FixedDrivesAreBlockDeviceMountsEachDeviceOnce) {
    // A device counts at its first mount, so /var/lib/docker is dropped. Loop devices, network
    // shares and lines without enough fields are left out too. The octal escapes \040 and \134 are
    // decoded to a space and a backslash.
    const char* mounts =
        "sysfs /sys sysfs rw,nosuid 0 0\n"
        "proc /proc proc rw 0 0\n"
        "/dev/nvme0n1p2 / ext4 rw,relatime 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "/dev/loop3 /snap/core/1 squashfs ro 0 0\n"
        "/dev/nvme0n1p1 /boot/efi vfat rw 0 0\n"
        "server:/export /mnt/nfs nfs4 rw 0 0\n"
        "/dev/sdb1 /media/My\\040Disk\\134x ext4 rw 0 0\n"
        "/dev/nvme0n1p2 /var/lib/docker ext4 rw 0 0\n"
        "truncated-line\n";
    EXPECT_EQ(fixedMountPoints(mounts), (std::vector<std::string>{"/", "/boot/efi", "/media/My Disk\\x"}));
    EXPECT_TRUE(fixedMountPoints("").empty());
}

TEST(MachineFacts, OsVersionIsThreeNumbersFromTheKernelRelease) {
    struct Case {
        const char* release;
        const char* version;
    };
    // Missing numbers become 0 and a fourth is cut off. A number too long to hold stops at
    // 1073741824, which is 2 to the power of 30, instead of overflowing.
    const Case cases[] = {
        {"6.1.0-18-amd64", "6.1.0"},
        {"5.15.153.1-microsoft-standard-WSL2", "5.15.153"},
        {"6.8", "6.8.0"},
        {"4", "4.0.0"},
        {"", "0.0.0"},
        {"rc1", "0.0.0"},
        {"99999999999999999999.1.2", "1073741824.1.2"},
    };
    for (const Case& c : cases) EXPECT_EQ(osVersionFromRelease(c.release), c.version) << c.release;
}

TEST(MachineFacts, MeminfoValuesAreReadInBytesByExactKey) {
    const char* meminfo =
        "MemTotal:       16318788 kB\n"
        "MemFree:         1000000 kB\n"
        "MemAvailable:    8000000 kB\n"
        "SwapTotal:             0 kB\n"
        "Broken:\n";
    // The file counts in units of 1024 bytes; this product exceeds 32 bits, hence the ull.
    EXPECT_EQ(meminfoBytes(meminfo, "MemTotal"), 16318788ull * 1024);
    EXPECT_EQ(meminfoBytes(meminfo, "MemAvailable"), 8000000ull * 1024);
    EXPECT_EQ(meminfoBytes(meminfo, "SwapTotal"), 0u);
    // A mere prefix of a key must not match. An absent key and one without a number both give 0,
    // just like a true zero.
    EXPECT_EQ(meminfoBytes(meminfo, "Mem"), 0u);
    EXPECT_EQ(meminfoBytes(meminfo, "Broken"), 0u);
    EXPECT_EQ(meminfoBytes(meminfo, "Missing"), 0u);
}

TEST(MachineFacts, ThisMachineDescribesItself) {
    MachineFacts facts = linuxMachineFacts();
    EXPECT_FALSE(facts.cpuBrand.empty());
    EXPECT_NE(facts.cpuBrand.back(), ' ');
    EXPECT_EQ(facts.cpuBrand, cpuBrandString());
    EXPECT_GE(facts.processors, 1);
    EXPECT_GT(facts.totalMemory, 0u);
    EXPECT_LE(facts.availableMemory, facts.totalMemory);
    // Three numbers joined by ".", nothing else.
    EXPECT_EQ(osVersionFromRelease(facts.osVersion), facts.osVersion);
    EXPECT_FALSE(facts.renderer.empty());
    for (const DriveFacts& drive : facts.drives) EXPECT_LE(drive.freeBytes, drive.totalBytes) << drive.label;
}

}  // namespace
