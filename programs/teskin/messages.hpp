#pragma once
// The texts Teskin shows in message boxes.
#include <string>

namespace teskin::messages {

// Texts of the analysis.
inline const char* const fell_through = "Fell through Loop!";
// With the numbers of specimens and of group list entries.
inline const char* const list_length = "Error: The data has %i entries, the group list has %i";

// The specimen distance file's question and its save dialog.
inline const char* const distances_question =
    "Do you want to save the matrix of distances from each specimen to each group mean?";
inline const char* const distances_question_title = "All Distances Calculated, Specimens from Means";
inline const char* const distances_save_title = "File Name for Distances of all Specimens";

// Refusals and checks of our own.
inline const std::string not_calculated =
    "The canonical variates have not been calculated at this point.  Please load a group list before "
    "proceeding";
inline const std::string reference_not_calculated =
    "The reference has not been calculated at this point.  Please load a group list before proceeding";
inline const std::string no_significant_axis =
    "There is no significant canonical variate: the specimens cannot be assigned to groups";
inline const std::string no_significant_scree =
    "There is no significant canonical variate: there is no eigenvalue to plot";
inline const std::string no_unknown_data =
    "No unknown specimens have been loaded at this point.  Please load a file of unknown specimens before "
    "proceeding";
inline const std::string unknowns_not_scored =
    "No unknown specimens have been scored at this point.  Please load the unknown specimens and their group "
    "list before proceeding";
inline const std::string results_window_closed = "The results window is not open: there is no text to save";
inline const std::string results_window_empty =
    "The results window shows no results at this point.  Please load the landmark data and a group list before "
    "proceeding";
inline const std::string unknown_dimensions =
    "The file loaded does not have the correct dimensions to be a file of unknown specimens (the number of "
    "columns of the sample, or an odd number of columns and at least 3 landmarks before a sample is loaded), "
    "Please try another file";
// With the number of black-and-white symbols.
inline const char* const bw_groups =
    "The group lists in force have more groups than the %i black-and-white symbols, Please keep the default "
    "symbols or load a group code table";
// With the number of default symbols.
inline const char* const default_groups =
    "The group lists in force have more groups than the %i default symbols, Please keep the group code table";
inline const char* const unknown_group_list =
    "The file loaded is not a Group List for the unknown specimens: %s, Please try another file";
inline const std::string one_group =
    "The group list holds a single group: canonical variates need at least two groups, Please try another file";
// With the numbers of groups, warp scores, specimens needed and specimens loaded.
inline const char* const too_few_specimens =
    "The canonical variates of %i groups on %i warp scores need at least %i specimens (the number of groups plus "
    "the number of warp scores), the sample has %i, Please load more specimens or use fewer groups";
// With the analysis's complaint.
inline const char* const analysis_failed = "The canonical variates could not be calculated: %s";
inline const std::string unknowns_dropped =
    "The unknown specimens do not have the number of landmarks of this sample and have been dropped, Please "
    "load them again";
// With the number of specimens and of landmarks (kit::memory_allows,
// kit::time_allows).
inline const char* const analysis_size = "The canonical variates analysis of %i specimens of %i landmarks";
// With the largest axis number and what the box holds.
inline const char* const axis_range = "Please enter a canonical axis number from 1 to %i, not %s";

}  // namespace teskin::messages
