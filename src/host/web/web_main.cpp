// The program's entry in a web page: set up the page, then run the editor, which ends
// through host::exit.
#include "host/editor_entry.h"
#include "host/host.h"
#include "host/web/web_host.h"

int main() {
    web_host::start();
    host::exit(pictarn_main());
}
