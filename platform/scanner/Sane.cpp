/*
 * Defines the SANE scanner functions under their usual names, each handing its arguments on
 * through one shared library object for libsane.so.1.
 */
#include "platform/scanner/Sane.h"

#include "platform/base/LibraryOnUse.h"

namespace {

quorvex::LibraryOnUse& Sane()
{
    // Being local and static, the object is made at the first call and then shared by all the
    // functions below, whatever the order in which other globals are set up.
    static quorvex::LibraryOnUse library({"libsane.so.1"});
    return library;
}

} // namespace

// The _OR form also names what to give in place of the library's answer, here an unsupported
// status.
QV_CALL_ON_USE_OR(Sane(), SANE_STATUS_UNSUPPORTED, SANE_Status, sane_init,
                  (SANE_Int * version, SANE_Auth_Callback authorize), (version, authorize))
QV_CALL_ON_USE_OR(Sane(), , void, sane_exit, (void), ())
QV_CALL_ON_USE_OR(Sane(), Sane().Error().c_str(), SANE_String_Const, sane_strstatus,
                  (SANE_Status status), (status))
QV_CALL_ON_USE(Sane(), SANE_Status, sane_get_devices,
               (const SANE_Device*** list, SANE_Bool localOnly), (list, localOnly))
QV_CALL_ON_USE(Sane(), SANE_Status, sane_open, (SANE_String_Const name, SANE_Handle* handle),
               (name, handle))
QV_CALL_ON_USE(Sane(), void, sane_close, (SANE_Handle handle), (handle))
QV_CALL_ON_USE(Sane(), SANE_Status, sane_get_parameters,
               (SANE_Handle handle, SANE_Parameters* parameters), (handle, parameters))
QV_CALL_ON_USE(Sane(), SANE_Status, sane_start, (SANE_Handle handle), (handle))
QV_CALL_ON_USE(Sane(), SANE_Status, sane_read,
               (SANE_Handle handle, SANE_Byte* data, SANE_Int size, SANE_Int* got),
               (handle, data, size, got))
QV_CALL_ON_USE(Sane(), void, sane_cancel, (SANE_Handle handle), (handle))
