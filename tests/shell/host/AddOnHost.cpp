// A host that links the platform the usual way and nothing else, as another program that
// wants the add-on would: it loads the add-on named on its command line and finds its entry.
#include <stdio.h>

#include <Application.h>
#include <image.h>

int
main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: %s ADD-ON\n", argv[0]);
		return 2;
	}
	BApplication application("application/x-vnd.quorvane-test-host");
	image_id image = load_add_on(argv[1]);
	void* entry = NULL;
	if (image < 0 || get_image_symbol(image, "process_refs", B_SYMBOL_TYPE_TEXT, &entry) != B_OK) {
		fprintf(stderr, "cannot load %s\n", argv[1]);
		return 1;
	}
	printf("loaded\n");
	return 0;
}
