# Two commands do everything on a fresh Debian 12 machine:
#   make run    set up, build (local mode) and start Tamsel
#   make test   set up, build and run every test
BUILD_DIR   ?= build
MODE        ?= local
JOBS        ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: setup build frontend host run test test-host test-frontend test-e2e bench clean

setup:
	@bash scripts/setup.sh

frontend: setup
	@if [ -f frontend/package.json ]; then \
	  cd frontend && TAMSEL_STORAGE_MODE=$(MODE) npm run --silent build; \
	fi

host: setup
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The front end is built first: the host embeds it.
build: frontend
	@$(MAKE) --no-print-directory host

run: build
	./$(BUILD_DIR)/tamsel

test-host:
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

test-frontend:
	@if [ -f frontend/package.json ]; then cd frontend && npm run --silent test; fi

test-e2e:
	@if [ -x e2e/run.sh ]; then TAMSEL_BINARY=$(BUILD_DIR)/tamsel bash e2e/run.sh; fi

test: build
	@$(MAKE) --no-print-directory test-host test-frontend test-e2e

bench: build
	@if [ -x bench/run.sh ]; then TAMSEL_BINARY=$(BUILD_DIR)/tamsel bash bench/run.sh; else echo "no benchmarks yet"; fi

clean:
	rm -rf $(BUILD_DIR) frontend/dist
