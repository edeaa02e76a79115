/*
 * Gathers facts about a Linux machine from /proc, libc, CPUID, the screen and the render back end.
 * The parsers take text rather than paths, so they also work on text from elsewhere.
 * currentMachineFacts is the entry: it asks the provider that was set, or linuxMachineFacts when
 * there is none.
 */
#include "engine/media/MachineFacts.h"

#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "host/d3d9/AdapterIdentifier.h"
#include "host/win/Display.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace QV {

namespace {

MachineFactsProvider provider = nullptr;

// A file that cannot be opened gives an empty string, which the parsers turn into no drives or 0
// bytes.
std::string readWhole(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// /proc/mounts writes blanks, tabs, newlines and backslashes in names as \ooo.
std::string unescapeMountField(std::string_view field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        auto isOctal = [&](size_t k) { return k < field.size() && field[k] >= '0' && field[k] <= '7'; };
        // "\040" becomes 4 * 8 = 32, a blank. A backslash without three octal digits after it is
        // copied as it stands.
        if (field[i] == '\\' && isOctal(i + 1) && isOctal(i + 2) && isOctal(i + 3)) {
            out += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::vector<DriveFacts> fixedDrives() {
    std::vector<DriveFacts> drives;
    for (const std::string& mountPoint : fixedMountPoints(readWhole("/proc/mounts"))) {
        struct statvfs s {};
        // A mount point that cannot be queried is left out, not listed with size 0.
        if (::statvfs(mountPoint.c_str(), &s) != 0) continue;
        // Block counts are in units of f_frsize: 1000 blocks of 4096 make 4096000 bytes. f_bavail
        // leaves out blocks reserved for privileged users.
        drives.push_back({mountPoint, uint64_t(s.f_blocks) * s.f_frsize, uint64_t(s.f_bavail) * s.f_frsize});
    }
    return drives;
}

}  // namespace

std::string cpuBrandString() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned regs[4] = {};
    // Leaf 0x80000000 returns the highest extended leaf, which must reach the last of the three
    // that hold the brand.
    if (!__get_cpuid(0x80000000u, &regs[0], &regs[1], &regs[2], &regs[3]) || regs[0] < 0x80000004u)
        return "Unknown CPU";
    char brand[48] = {};
    for (unsigned leaf = 0; leaf < 3; ++leaf) {
        __get_cpuid(0x80000002u + leaf, &regs[0], &regs[1], &regs[2], &regs[3]);
        std::memcpy(brand + 16 * leaf, regs, 16);
    }
    // A brand that fills all 48 bytes has no closing zero, so the length is bounded.
    std::string text(brand, strnlen(brand, sizeof brand));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
#else
    return "Unknown CPU";
#endif
}

std::vector<std::string> fixedMountPoints(std::string_view mountsText) {
    std::vector<std::string> points;
    std::vector<std::string> devices;
    std::istringstream lines{std::string(mountsText)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint;
        if (!(fields >> device >> mountPoint)) continue;
        if (device.rfind("/dev/", 0) != 0 || device.rfind("/dev/loop", 0) == 0) continue;
        // A device mounted in several places would have its space counted more than once; its
        // first mount point stands for it.
        if (std::find(devices.begin(), devices.end(), device) != devices.end()) continue;
        devices.push_back(device);
        points.push_back(unescapeMountField(mountPoint));
    }
    return points;
}

// Reads up to three numbers and stops at the first character that does not fit: "6.1-rc3" gives
// "6.1.0".
std::string osVersionFromRelease(std::string_view release) {
    int numbers[3] = {0, 0, 0};
    size_t i = 0;
    for (int& n : numbers) {
        if (i >= release.size() || release[i] < '0' || release[i] > '9') break;
        long long value = 0;
        while (i < release.size() && release[i] >= '0' && release[i] <= '9') {
            // The cap keeps a long run of digits from overflowing and lets the result fit an int.
            value = std::min<long long>(value * 10 + (release[i] - '0'), 1LL << 30);
            ++i;
        }
        n = static_cast<int>(value);
        if (i >= release.size() || release[i] != '.') break;
        ++i;
    }
    return std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) + "." + std::to_string(numbers[2]);
}

uint64_t meminfoBytes(std::string_view meminfoText, std::string_view key) {
    std::istringstream lines{std::string(meminfoText)};
    std::string line;
    while (std::getline(lines, line)) {
        // The colon must follow the key directly, so "Swap" does not match "SwapTotal:". The
        // length check keeps that look-up inside the line.
        if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 || line[key.size()] != ':') continue;
        unsigned long long kib = 0;
        if (std::sscanf(line.c_str() + key.size() + 1, "%llu", &kib) != 1) return 0;
        // The file's kB are units of 1024 bytes: 2048 gives 2097152.
        return kib * 1024;
    }
    return 0;
}

MachineFacts linuxMachineFacts() {
    MachineFacts facts;
    facts.cpuBrand = cpuBrandString();
    // sysconf returns -1 on failure; the count is then 1.
    facts.processors = static_cast<int32_t>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
    facts.drives = fixedDrives();
    std::string meminfo = readWhole("/proc/meminfo");
    facts.totalMemory = meminfoBytes(meminfo, "MemTotal");
    facts.availableMemory = meminfoBytes(meminfo, "MemAvailable");
    facts.pagingFileSize = meminfoBytes(meminfo, "SwapTotal");
    host::win::ScreenSize screen = host::win::screenSize(0);
    facts.screenWidth = screen.width;
    facts.screenHeight = screen.height;
    host::d3d9::AdapterIdentifier adapter = host::d3d9::adapterIdentifier();
    facts.renderer = adapter.renderer;
    facts.vendor = adapter.vendor;
    facts.extensions = adapter.extensions;
    struct utsname names {};
    // If uname fails, the empty release gives "0.0.0".
    facts.osVersion = osVersionFromRelease(::uname(&names) == 0 ? names.release : "");
    return facts;
}

void setMachineFactsProvider(MachineFactsProvider p) { provider = p; }

MachineFacts currentMachineFacts() { return provider ? provider() : linuxMachineFacts(); }

}  // namespace QV
