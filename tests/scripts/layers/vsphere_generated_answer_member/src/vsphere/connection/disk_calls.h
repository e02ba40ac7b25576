/*
 * Declares a geometry query whose reply type, only forward-declared, is returned by pointer.
 */
#pragma once
class ns1__HostDiskDimensionsChs;
namespace Calls {
ns1__HostDiskDimensionsChs* QueryVirtualDiskGeometry(const std::string& path);
}
