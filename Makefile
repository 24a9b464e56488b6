# The two commands of the README, and the rest of the developer's set-up.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Where `make install` puts the program; DESTDIR, when given, is put before it (staging).
PREFIX ?= /usr/local
DESTDIR ?=

# A real install tells the desktop which types its entries open; a staged one leaves that
# to the package's own triggers.
REFRESH_DESKTOP = [ -n "$(DESTDIR)" ] || ! command -v update-desktop-database >/dev/null || \
	update-desktop-database -q "$(PREFIX)/share/applications" || true

.PHONY: all setup build run test bench soak install uninstall deb clean

all: build

setup:
	@scripts/setup scripts/packages.txt

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	scripts/run $(BUILD)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@scripts/setup scripts/bench-packages.txt
	scripts/bench $(BUILD) $(STEPS)

# Batches killed at random moments and undone; not part of CI (see scripts/soak --help).
soak: build
	@scripts/setup scripts/soak-packages.txt
	scripts/soak $(BUILD)

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip
	@$(REFRESH_DESKTOP)

uninstall:
	scripts/uninstall $(BUILD) "$(PREFIX)" "$(DESTDIR)"
	@$(REFRESH_DESKTOP)

# The Debian package, built into $(BUILD).
deb: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)
