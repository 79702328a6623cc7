/* A client of the installed device library, built only from what
 * `pkg-config pelmo_api` gives: it opens the emulated mouse, reads its
 * firmware version and current profile, and closes it. */
#include <pelmo_api.h>
#include <stdio.h>

int main(void)
{
    if (!Open_ZR_device()) {
        fprintf(stderr, "the emulated mouse does not open\n");
        return 1;
    }
    uint16_t version = 0;
    uint8_t profile = 0;
    const int ok = Get_fw_version(&version) == 1 && Get_current_profile_id(&profile) == 1;
    Close_ZR_device();
    if (!ok) {
        fprintf(stderr, "the emulated mouse does not answer\n");
        return 1;
    }
    printf("firmware %04x, profile %u\n", version, (unsigned)profile);
    return 0;
}
