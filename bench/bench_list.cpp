// The file list at the size of a large library: 100,000 string rows added, sorted by name
// and selected as a whole, and the passes the program makes over them.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <ListItem.h>
#include <ListView.h>

static const int32 kRows = 100000;

static int
compare_texts(const void* a, const void* b)
{
	return strcmp((*static_cast<BStringItem* const*>(a))->Text(),
	              (*static_cast<BStringItem* const*>(b))->Text());
}

// Names in no order, as a folder walk hands them out.
static std::vector<std::string>
make_names()
{
	std::vector<std::string> names;
	names.reserve(kRows);
	uint32 seed = 12345;
	for (int32 i = 0; i < kRows; i++) {
		seed = seed * 1103515245 + 12345;
		char name[64];
		snprintf(name, sizeof(name), "%08x - Artist %d - Track %d.mp3", seed, i % 977, i);
		names.push_back(name);
	}
	return names;
}

static BListView*
make_list(const std::vector<std::string>& names)
{
	BListView* list =
	    new BListView(BRect(0, 0, 299, 199), "listView", B_MULTIPLE_SELECTION_LIST, B_FOLLOW_ALL);
	for (const std::string& name : names)
		list->AddItem(new BStringItem(name.c_str()));
	return list;
}

static void
delete_list(BListView* list)
{
	for (int32 i = list->CountItems() - 1; i >= 0; i--)
		delete list->RemoveItem(i);
	delete list;
}

static void
BM_AddItems(benchmark::State& state)
{
	std::vector<std::string> names = make_names();
	for (auto _ : state) {
		BListView* list = make_list(names);
		state.PauseTiming();
		delete_list(list);
		state.ResumeTiming();
	}
}
BENCHMARK(BM_AddItems)->Unit(benchmark::kMillisecond);

static void
BM_SortItems(benchmark::State& state)
{
	std::vector<std::string> names = make_names();
	for (auto _ : state) {
		state.PauseTiming();
		BListView* list = make_list(names);
		state.ResumeTiming();
		list->SortItems(compare_texts);
		state.PauseTiming();
		delete_list(list);
		state.ResumeTiming();
	}
}
BENCHMARK(BM_SortItems)->Unit(benchmark::kMillisecond);

// Selecting all, then reading the selection back as the main view does.
static void
BM_SelectAllAndRead(benchmark::State& state)
{
	std::vector<std::string> names = make_names();
	BListView* list = make_list(names);
	for (auto _ : state) {
		list->Select(0, list->CountItems() - 1);
		int64 sum = 0;
		for (int32 i = 0; list->CurrentSelection(i) >= 0; i++)
			sum += list->CurrentSelection(i);
		benchmark::DoNotOptimize(sum);
		list->DeselectAll();
	}
	delete_list(list);
}
BENCHMARK(BM_SelectAllAndRead)->Unit(benchmark::kMillisecond);

// The adding thread's last pass, in its two halves: every row's frame, after a change
// that moved every row, and every row's text width.
static void
BM_ItemFrames(benchmark::State& state)
{
	std::vector<std::string> names = make_names();
	BListView* list = make_list(names);
	for (auto _ : state) {
		state.PauseTiming();
		list->SwapItems(0, 1);
		state.ResumeTiming();
		float height = 0;
		for (int32 i = 0; i < list->CountItems(); i++)
			height += list->ItemFrame(i).Height() + 1;
		benchmark::DoNotOptimize(height);
	}
	delete_list(list);
}
BENCHMARK(BM_ItemFrames)->Unit(benchmark::kMillisecond);

static void
BM_TextWidths(benchmark::State& state)
{
	std::vector<std::string> names = make_names();
	BListView* list = make_list(names);
	for (auto _ : state) {
		float widest = 0;
		for (int32 i = 0; i < list->CountItems(); i++) {
			float width = list->StringWidth(static_cast<BStringItem*>(list->ItemAt(i))->Text());
			widest = width > widest ? width : widest;
		}
		benchmark::DoNotOptimize(widest);
	}
	delete_list(list);
}
BENCHMARK(BM_TextWidths)->Unit(benchmark::kMillisecond);

// Emptying the list from the front, one row at a time, as Clear List does.
static void
BM_RemoveFromTheFront(benchmark::State& state)
{
	std::vector<std::string> names = make_names();
	for (auto _ : state) {
		state.PauseTiming();
		BListView* list = make_list(names);
		list->Select(0, kRows - 1);
		list->DeselectAll();
		state.ResumeTiming();
		while (!list->IsEmpty())
			delete list->RemoveItem(int32(0));
		state.PauseTiming();
		delete list;
		state.ResumeTiming();
	}
}
BENCHMARK(BM_RemoveFromTheFront)->Unit(benchmark::kMillisecond);

// Text is measured with the platform's fonts, which need no screen.
int
main(int argc, char** argv)
{
	setenv("QT_QPA_PLATFORM", "offscreen", 0);
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
