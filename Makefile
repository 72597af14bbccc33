# Two commands do everything on a fresh Debian 12 machine (make.sh installs make first where
# it is missing, then runs make with the same arguments):
#   sh make.sh run    set up what building and running need, build (local mode) and start Tamsel
#   sh make.sh test   set up that and what the tests need, build and run every test
#   make deb    the Debian package (tamsel_<version>_<arch>.deb here), for apt-get install
#   make install / make uninstall   below PREFIX (/usr/local), DESTDIR honoured
#   make run MODE=cloud CLOUD_ORIGIN=https://…   the cloud edition for that service
#   make run-test-cloud   the cloud edition against the bundled loopback test service
MODE        ?= local
JOBS        ?= $(shell nproc)
CMAKE_FLAGS ?=
# SETUP=done skips the set-up.
SETUP       ?= run
PREFIX      ?= /usr/local
# What the set-up installs (scripts/setup.sh): building and running, and for the targets below
# also what the package, the tests and the bench need. A target's groups reach the set-up it
# depends on.
SETUP_GROUPS ?= run
deb: SETUP_GROUPS = run package
test: SETUP_GROUPS = run test
bench: SETUP_GROUPS = run test bench
# The host tests are built for make test only (kept in the build folder's cache once asked for).
test: CMAKE_TEST_FLAGS = -DTAMSEL_BUILD_TESTS=ON
# The project's own Node.js, where the set-up fetched one (the machine's is too old), comes first.
export PATH := $(CURDIR)/.node/node_modules/.bin:$(PATH)

# The storage mode is fixed when the front end is built; the cloud edition
# lives in its own build folder with its own built front end.
ifeq ($(MODE),local)
BUILD_DIR     ?= build
FRONTEND_DIST := dist
MODE_FLAGS    := -DTAMSEL_FRONTEND_DIST=$(CURDIR)/frontend/dist
else ifeq ($(MODE),cloud)
ifeq ($(strip $(CLOUD_ORIGIN)),)
$(error MODE=cloud needs the cloud service's origin, e.g. CLOUD_ORIGIN=https://cloud.example.com)
endif
BUILD_DIR     ?= build-cloud
FRONTEND_DIST := dist-cloud
MODE_FLAGS    := -DTAMSEL_FRONTEND_DIST=$(CURDIR)/frontend/dist-cloud -DTAMSEL_CLOUD_ORIGIN=$(CLOUD_ORIGIN)
else
$(error MODE must be local or cloud, not "$(MODE)")
endif
# The scratch install that make test checks and whose executable the end-to-end suite starts.
INSTALL_CHECK_DIR := $(BUILD_DIR)/install-check

.PHONY: setup build frontend host run install uninstall deb test test-host test-frontend test-fakes lint-scripts test-install test-e2e bench clean cloud-test-build run-test-cloud format-check tidy

setup:
ifneq ($(SETUP),done)
	@bash scripts/setup.sh $(SETUP_GROUPS)
endif

define build_frontend
	@cd frontend && TAMSEL_STORAGE_MODE=$(MODE) npm run --silent build -- --outDir $(FRONTEND_DIST)
endef

define build_host
	@cmake -S . -B $(BUILD_DIR) $(MODE_FLAGS) $(CMAKE_TEST_FLAGS) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)
endef

frontend: setup
	$(build_frontend)

host: setup
	$(build_host)

# The front end is built first: the host embeds it. The set-up runs once.
build: setup
	$(build_frontend)
	$(build_host)

run: build
	./$(BUILD_DIR)/tamsel

# The built edition below PREFIX, stripped, with the list of the files and folders it made
# (PREFIX/share/tamsel/installed) for make uninstall; DESTDIR, when given, goes in front of every path.
install: build
	@DESTDIR="$(DESTDIR)" bash packaging/install.sh $(BUILD_DIR) "$(PREFIX)"

# Removes what make install put below PREFIX, by its list (give the same PREFIX and DESTDIR);
# it needs no build folder.
uninstall:
	@DESTDIR="$(DESTDIR)" bash packaging/uninstall.sh "$(PREFIX)"

# The Debian package of the built edition, tamsel_<version>_<arch>.deb in this folder.
deb: build
	@rm -rf $(BUILD_DIR)/package tamsel_*.deb
	@cpack --config $(BUILD_DIR)/CPackConfig.cmake -B $(BUILD_DIR)/package
	@mv $(BUILD_DIR)/package/tamsel_*.deb .
	@echo "Install it with: sudo apt-get install ./$$(ls tamsel_*.deb)"

# Each suite runs what is there: a missing one fails instead of being skipped.
test-host:
	ctest --test-dir $(BUILD_DIR) --output-on-failure --no-tests=error -j $(JOBS)

# The front end's folder graph first (no two folders may import each other), then its type check,
# lint and unit tests.
test-frontend:
	@node tools/folder-graph.mjs --quiet
	@cd frontend && npm run --silent test

# The end-to-end tests', benchmarks' and test fakes' scripts: ESLint and the type check of their
# JSDoc types (eslint.config.mjs, tsconfig.json), with the front end's ESLint and TypeScript;
# the type check reads webdriverio's types from e2e's packages.
lint-scripts:
	@bash e2e/install.sh
	@frontend/node_modules/.bin/eslint --max-warnings 0 --config eslint.config.mjs e2e bench tests/fakes tests/install
	@frontend/node_modules/.bin/tsc -p tsconfig.json

# The loopback cloud service and AI provider that the other tests run against.
test-fakes:
	node --test tests/fakes/test/*.test.mjs

# The set-up's Node.js check; an install into a scratch DESTDIR, its launcher, metadata,
# uninstall and Debian package.
test-install:
	node --test tests/install/*.test.mjs
	@bash tests/install/check_install.sh $(BUILD_DIR) $(INSTALL_CHECK_DIR)

test-e2e:
	@TAMSEL_BINARY=$(BUILD_DIR)/tamsel TAMSEL_CLOUD_TEST_BINARY=$(BUILD_DIR)/tamsel-cloud-test \
	  TAMSEL_INSTALLED_BINARY=$(INSTALL_CHECK_DIR)/usr/local/bin/tamsel bash e2e/run.sh

# The test-only cloud edition (see CMakeLists.txt): the cloud-mode front end
# in the same build folder, pointed at the loopback cloud service by the tests.
cloud-test-build: build
	@cd frontend && TAMSEL_STORAGE_MODE=cloud npm run --silent build -- --outDir dist-cloud
	@cmake -S . -B $(BUILD_DIR) $(MODE_FLAGS) $(CMAKE_TEST_FLAGS) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target tamsel-cloud-test

# The cloud edition against the bundled loopback cloud service.
run-test-cloud: cloud-test-build
	bash scripts/run-test-cloud.sh $(BUILD_DIR)/tamsel-cloud-test

test: build cloud-test-build
	@$(MAKE) --no-print-directory format-check lint-scripts test-fakes test-host test-frontend test-install test-e2e

# The host sources and tests in the house style of .clang-format (clang-format 14).
HOST_SOURCES = $(shell find src tests/host -name '*.cpp' -o -name '*.h')
format-check:
	@clang-format --dry-run --Werror $(HOST_SOURCES)

# The naming rules of .clang-tidy over the host sources, with the compile commands of the
# build (too slow for make test).
tidy: CMAKE_TEST_FLAGS += -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
tidy: build
	@run-clang-tidy -p $(BUILD_DIR) -j $(JOBS) -quiet '$(CURDIR)/src/'

bench: build cloud-test-build
	@TAMSEL_BINARY=$(BUILD_DIR)/tamsel bash bench/run.sh

# The fetched Node.js (.node/) stays: it is a tool, not a build product.
clean:
	rm -rf build build-cloud frontend/dist frontend/dist-cloud tamsel_*.deb
