#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace QV {

// What the usage report says about the machine. Sizes are in bytes.
struct DriveFacts {
    std::string label;  // the mount point
    uint64_t totalBytes = 0;
    uint64_t freeBytes = 0;
};

struct MachineFacts {
    std::string cpuBrand;
    int32_t processors = 0;
    std::vector<DriveFacts> drives;  // fixed drives, in the order the system lists them
    uint64_t totalMemory = 0;
    uint64_t availableMemory = 0;
    uint64_t pagingFileSize = 0;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    std::string renderer;
    std::string vendor;
    std::string extensions;
    std::string osVersion;  // "major.minor.build"
};

using MachineFactsProvider = MachineFacts (*)();

// The facts of this machine: CPUID, /proc/mounts with statvfs, /proc/meminfo,
// uname, the primary screen and the render back end.
MachineFacts linuxMachineFacts();
// The provider the report uses; null restores linuxMachineFacts.
void setMachineFactsProvider(MachineFactsProvider provider);
MachineFacts currentMachineFacts();

// The brand from the extended CPUID leaves 0x80000002-0x80000004 without
// trailing blanks; "Unknown CPU" when the processor lacks those leaves.
std::string cpuBrandString();

// The mount points of block devices in a /proc/mounts text, each device once,
// in listed order; pseudo, network and loop-back file systems are left out.
std::vector<std::string> fixedMountPoints(std::string_view mountsText);
// "major.minor.build" from a kernel release such as "6.1.0-18-amd64"; missing numbers are 0.
std::string osVersionFromRelease(std::string_view release);
// A /proc/meminfo value ("MemTotal:  16318788 kB") in bytes; 0 when absent.
uint64_t meminfoBytes(std::string_view meminfoText, std::string_view key);

}  // namespace QV
