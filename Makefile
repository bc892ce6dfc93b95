# The two commands: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
DEMO ?= demo
# Compiler cache hits across clones: paths are taken relative to the source folder.
export CCACHE_BASEDIR := $(CURDIR)

.PHONY: run test build deps configure demo demo-reset clean

deps:
	@./scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	@./scripts/cria-demo.sh $(BUILD) $(DEMO)

demo-reset: build
	rm -rf $(DEMO)
	@./scripts/cria-demo.sh $(BUILD) $(DEMO)

run: demo
	$(BUILD)/pdv --pasta $(DEMO)/

clean:
	rm -rf $(BUILD)
