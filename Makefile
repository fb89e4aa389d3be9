# The two commands a newcomer needs: `make run` and `make test`. Both install whatever Debian
# packages are missing first (scripts/deps.sh), then configure and build with CMake presets.
PRESET ?= default
BUILD  := build/$(PRESET)

.PHONY: all deps build run test test-sanitize fuzz fuzz-build bench bench-live spectrograms \
        sound-report install package screenshots bench-desktop clean

all: build

deps:
	@scripts/deps.sh

build: deps
	@mkdir -p build
	@cmake --preset $(PRESET) > $(BUILD).configure.log 2>&1 || { cat $(BUILD).configure.log; exit 1; }
	@cmake --build --preset $(PRESET)

run: build
	@scripts/run.sh $(BUILD)

test: build fuzz-build
	@ctest --preset $(PRESET) -j4
	@scripts/fuzz.sh short

# The whole test suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	@$(MAKE) --no-print-directory PRESET=sanitize build
	@ctest --preset sanitize -j4

fuzz-build: deps
	@mkdir -p build
	@cmake --preset fuzz > build/fuzz.configure.log 2>&1 || { cat build/fuzz.configure.log; exit 1; }
	@cmake --build --preset fuzz

# Long fuzzing runs by hand: FUZZ_SECONDS per target (default 600).
fuzz: fuzz-build
	@scripts/fuzz.sh long

bench: build
	@bench/render_bench.sh $(BUILD)

# A PNG spectrogram of 20 seconds of every shipped sound, in build/spectrograms/.
spectrograms: build
	@scripts/spectrograms.sh $(BUILD) build/spectrograms

# Loudness, clicks at joins, repetition, width and spectrum of every shipped sound, as one
# table (also in build/sound-report/report.md), with spectrograms beside it.
sound-report: build
	@scripts/sound-report.sh $(BUILD) build/sound-report

# CPU time and wakeups of live playback against paplay, and how soon a stop is heard, through
# a sound server of its own, BENCH_SERVER=pulseaudio (the default) or pipewire: BENCH_SOUND
# (default: the default sound) for BENCH_SECONDS (default 60) each.
bench-live: build
	@$(BUILD)/bin/live_cpu_bench $(if $(BENCH_SOUND),--sound $(BENCH_SOUND)) --seconds $(or $(BENCH_SECONDS),60) \
	  $(if $(BENCH_SERVER),--server $(BENCH_SERVER))

# The programs, sounds, launcher, icons and manual pages under PREFIX (default /usr/local);
# DESTDIR stages them elsewhere as usual.
install: build
	@cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

# The Debian source package and its binary packages (chirrava, chirrava-play, chvtool), built
# from a clean copy of the tree with dpkg-buildpackage and checked with lintian, in
# build/package/. DEB_BUILD_OPTIONS=nocheck leaves the unit tests out.
package: deps
	@scripts/package.sh build/package

# The desktop program's start-up time and memory against a bare Qt window, and its CPU while
# playing against chirrava-play, on a private Xvfb and PulseAudio: BENCH_RUNS start-ups
# (default 10), BENCH_SECONDS of playing (default 20).
bench-desktop: build
	@$(BUILD)/bin/desktop_bench --runs $(or $(BENCH_RUNS),10) --seconds $(or $(BENCH_SECONDS),20)

# The main window, the Preferences pages and the About box at 100% and 200% scale under a
# private Xvfb, in the default colours and in a dark and a high-contrast colour scheme, in
# build/screenshots/.
screenshots: build
	@scripts/screenshots.sh $(BUILD) build/screenshots

clean:
	rm -rf build
