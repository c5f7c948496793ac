/*
 * Looks for the board maker's library in a list of folders, opens it and binds its functions to
 * typed pointers behind the DeviceLibrary interface. The first absolute folder that holds the file
 * settles the outcome: either that file loads completely or the search ends in failure. A failure
 * is returned as a NoBoardsLibrary with loaded set to false and a text saying why, so the caller
 * has a library object to call in both cases. The opened module belongs to the VendorLibrary
 * object and is closed with it.
 */
#include "device/vendor_loader.h"

#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

#include "device/vendor_loader_platform.h"

namespace station {

namespace {

using vendor_platform::ModuleHandle;

// Pairs an exported name with the address of the pointer it fills. Viewing each slot as void**
// lets one loop fill pointers of twelve different types, which relies on function and data
// pointers having the same size, as on Windows and POSIX systems.
struct Entry {
  const char* name;
  void** slot;
};

// The board maker's library behind the DeviceLibrary seam. Keeps the module loaded for as long
// as anyone (a worker thread included) holds it.
class VendorLibrary final : public DeviceLibrary {
 public:
  // Takes ownership of the handle: the destructor closes it even when Resolve fails, so the caller
  // must not close it too.
  explicit VendorLibrary(ModuleHandle handle) : handle_(handle) {}
  // The bound pointers lead into the module, so it may be closed only once no one can call through
  // this object; shared ownership sees to that.
  ~VendorLibrary() override { vendor_platform::CloseModule(handle_); }
  // A copy would close the same handle a second time.
  VendorLibrary(const VendorLibrary&) = delete;
  VendorLibrary& operator=(const VendorLibrary&) = delete;

  // Resolves all twelve entry points; returns the name of the first missing one, or "".
  std::string Resolve() {
    // The strings must match the exported names exactly, and each must sit beside the pointer of
    // its own signature: the casts hide a mismatch from the compiler.
    const Entry entries[] = {
        {"TERVEX_CloseDevice", reinterpret_cast<void**>(&closeDevice_)},
        {"GetDevices", reinterpret_cast<void**>(&getDevices_)},
        {"GetDeviceByEEPROMData", reinterpret_cast<void**>(&getDeviceByEeprom_)},
        {"QueryDeviceInfo", reinterpret_cast<void**>(&queryDeviceInfo_)},
        {"DIO_ConfigureEx", reinterpret_cast<void**>(&configureEx_)},
        {"DIO_WriteAll", reinterpret_cast<void**>(&writeAll_)},
        {"DIO_ReadAll", reinterpret_cast<void**>(&readAll_)},
        {"DIO_StreamOpen", reinterpret_cast<void**>(&streamOpen_)},
        {"DIO_StreamSetClocks", reinterpret_cast<void**>(&streamSetClocks_)},
        {"DIO_StreamFrame", reinterpret_cast<void**>(&streamFrame_)},
        {"DIO_StreamClose", reinterpret_cast<void**>(&streamClose_)},
        {"TERVEX_ClearFIFO", reinterpret_cast<void**>(&clearFifo_)},
    };
    for (const auto& entry : entries) {
      *entry.slot = vendor_platform::FindSymbol(handle_, entry.name);
      // Stops at the first gap and leaves the later slots null, so the object is usable only after
      // an empty result.
      if (*entry.slot == nullptr) return entry.name;
    }
    return {};
  }

  // The overrides from here on pass their arguments straight through without testing the pointer,
  // so Resolve must have succeeded before any of them is called.
  ResultCode TERVEX_CloseDevice(DeviceIndex index) override { return closeDevice_(index); }
  std::uint32_t GetDevices() override { return getDevices_(); }
  DeviceIndex GetDeviceByEEPROMData(std::uint32_t address, std::uint32_t count,
                                    std::uint8_t* data) override {
    return getDeviceByEeprom_(address, count, data);
  }
  ResultCode QueryDeviceInfo(DeviceIndex index, std::uint32_t* productId, std::uint32_t* nameSize,
                             char* name, std::uint32_t* dioBytes,
                             std::uint32_t* counterBytes) override {
    return queryDeviceInfo_(index, productId, nameSize, name, dioBytes, counterBytes);
  }
  ResultCode DIO_ConfigureEx(DeviceIndex index, std::uint8_t* outMask, std::uint32_t* data,
                             std::uint8_t* triMask) override {
    // The exported function takes void*, so the widths of the masks and the data word are checked
    // only by this override's own parameter types.
    return configureEx_(index, outMask, data, triMask);
  }
  ResultCode DIO_WriteAll(DeviceIndex index, std::uint32_t* data) override {
    return writeAll_(index, data);
  }
  ResultCode DIO_ReadAll(DeviceIndex index, std::uint32_t* data) override {
    return readAll_(index, data);
  }
  ResultCode DIO_StreamOpen(DeviceIndex index, std::uint32_t isRead) override {
    return streamOpen_(index, isRead);
  }
  ResultCode DIO_StreamSetClocks(DeviceIndex index, double* readClockHz,
                                 double* writeClockHz) override {
    return streamSetClocks_(index, readClockHz, writeClockHz);
  }
  ResultCode DIO_StreamFrame(DeviceIndex index, std::uint32_t framePoints, std::uint16_t* frameData,
                             std::uint32_t* bytesTransferred) override {
    return streamFrame_(index, framePoints, frameData, bytesTransferred);
  }
  ResultCode DIO_StreamClose(DeviceIndex index) override { return streamClose_(index); }
  ResultCode TERVEX_ClearFIFO(DeviceIndex index, std::uint32_t method) override {
    return clearFifo_(index, method);
  }

 private:
  ModuleHandle handle_;
  TervexCloseDeviceFn closeDevice_ = nullptr;
  TervexGetDevicesFn getDevices_ = nullptr;
  TervexGetDeviceByEepromDataFn getDeviceByEeprom_ = nullptr;
  TervexQueryDeviceInfoFn queryDeviceInfo_ = nullptr;
  TervexDioConfigureExFn configureEx_ = nullptr;
  TervexDioWriteAllFn writeAll_ = nullptr;
  TervexDioReadAllFn readAll_ = nullptr;
  TervexDioStreamOpenFn streamOpen_ = nullptr;
  TervexDioStreamSetClocksFn streamSetClocks_ = nullptr;
  TervexDioStreamFrameFn streamFrame_ = nullptr;
  TervexDioStreamCloseFn streamClose_ = nullptr;
  TervexClearFifoFn clearFifo_ = nullptr;
};

LoadedLibrary NoBoards(std::string problem, std::string_view operatorLead) {
  // Built before problem is moved into the result; in the other order the lead could be joined to
  // an emptied string.
  std::string operatorLine = std::string(operatorLead) + problem;
  return LoadedLibrary{std::make_shared<NoBoardsLibrary>(), false, std::move(problem),
                       std::move(operatorLine)};
}

}  // namespace

// The order is the search order: a library in the program's folder is taken before one in a system
// folder. An empty program folder is left out.
std::vector<std::filesystem::path> DefaultLibraryFolders() {
  std::vector<std::filesystem::path> folders;
  if (auto own = vendor_platform::ProgramFolder(); !own.empty()) folders.push_back(own);
  for (auto& folder : vendor_platform::SystemLibraryFolders()) folders.push_back(std::move(folder));
  return folders;
}

LoadedLibrary LoadVendorLibrary(const std::vector<std::filesystem::path>& folders) {
  std::string searched;
  for (const auto& folder : folders) {
    if (!folder.is_absolute()) continue;  // a relative folder would depend on the working directory
    const auto file = folder / kVendorLibraryFile;
    // Collects only the folders really looked in, for the final message: /opt/a and /opt/b give
    // "/opt/a, /opt/b".
    searched += (searched.empty() ? "" : ", ") + folder.string();
    std::error_code error;
    // With the error_code overload, a folder that can't be examined counts as not holding the file
    // instead of throwing. A directory of that name is passed over too.
    if (!std::filesystem::is_regular_file(file, error)) continue;
    auto opened = vendor_platform::OpenModule(file);
    // A file that exists but won't load ends the search, so the message names that file and a
    // later folder's copy is not used in its place.
    if (opened.handle == nullptr) {
      return NoBoards(file.string() + " could not be loaded: " + opened.reason,
                      "Board library could not be loaded: ");
    }
    auto library = std::make_shared<VendorLibrary>(opened.handle);
    // On a missing function the return drops the only reference to library, which closes the
    // module again.
    if (auto missing = library->Resolve(); !missing.empty()) {
      return NoBoards(file.string() + " has no function " + missing, "Board library incomplete: ");
    }
    return LoadedLibrary{std::move(library), true, {}};
  }
  // Reached when no folder held the file. If the list was empty or had only relative folders,
  // searched is still empty and the text ends in "any folder".
  return NoBoards(std::string(kVendorLibraryFile) + " not found in " +
                      (searched.empty() ? std::string("any folder") : searched),
                  "Board library not found: ");
}

// Adds a line on standard error when loading failed; the result is returned unchanged, so the
// caller can still read loaded and problem.
LoadedLibrary LoadVendorLibraryOrNoBoards() {
  auto loaded = LoadVendorLibrary(DefaultLibraryFolders());
  if (!loaded.loaded) {
    std::cerr << "board library: " << loaded.problem << "; no boards can be found\n";
  }
  return loaded;
}

}  // namespace station
