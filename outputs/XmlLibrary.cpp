// libxml2, opened the first time an answer of the photo service is read (see LibraryOnUse.h).
// Without it no answer can be read, as when the service sent none.

#include "platform/base/LibraryOnUse.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace {

quorvex::LibraryOnUse& Xml()
{
    static quorvex::LibraryOnUse library({"libxml2.so.2"});
    return library;
}

// The library's own release function, which it keeps in a variable of its own: only what the
// library gave out is released, so it is open by then.
void FreeThroughLibrary(void* memory)
{
    static const xmlFreeFunc real = *static_cast<xmlFreeFunc*>(Xml().Function("xmlFree"));
    real(memory);
}

} // namespace

extern "C" {
__attribute__((visibility("hidden"))) xmlFreeFunc xmlFree = FreeThroughLibrary;
}

QV_CALL_ON_USE_OR(Xml(), nullptr, xmlDocPtr, xmlReadMemory,
                  (const char* buffer, int size, const char* url, const char* encoding,
                   int options),
                  (buffer, size, url, encoding, options))
QV_CALL_ON_USE(Xml(), void, xmlFreeDoc, (xmlDocPtr doc), (doc))
QV_CALL_ON_USE(Xml(), xmlNodePtr, xmlDocGetRootElement, (const xmlDoc* doc), (doc))
QV_CALL_ON_USE(Xml(), xmlChar*, xmlGetProp, (const xmlNode* node, const xmlChar* name),
               (node, name))
QV_CALL_ON_USE(Xml(), xmlChar*, xmlNodeGetContent, (const xmlNode* node), (node))
QV_CALL_ON_USE(Xml(), int, xmlStrcmp, (const xmlChar* a, const xmlChar* b), (a, b))
