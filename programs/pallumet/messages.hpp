#pragma once
// The texts Pallumet shows: result texts of the tests and distance ranges
// (formats for the runtime's sprintf), the distance warnings, and the
// messages of refused actions.
#include <string>

namespace pallumet::messages {

// ---- result texts ---------------------------------------------------------

inline constexpr const char* hotelling =
    "Hotellings T^2,  F-Score = %3.2f \n df= %4.2f, %4.2f p=%2.5g \nDistance between means %2.4f \n \n";
inline constexpr const char* goodall =
    "Goodalls F-test: F= %3.2f \n df= %4.2f, %4.2f p=%2.5g\nDistance between means %2.4f \n \n";
inline constexpr const char* goodall_sbr =
    "Bootstrapped SBR F-test,  F-Score : %3.2f      \n Significance level:p= %2.4f          \n Bootstraps %4.1f  \n "
    "Distance Between Means   %2.4f  \n \n ";
inline constexpr const char* goodall_procrustes =
    "Bootstrapped F-test,  F-Score : %3.2f      \n Significance level:p= %2.4f          \n Bootstraps %4.1f  \n"
    "Distance Between Means  %2.4f      \n \n ";

inline constexpr const char* partial_range =
    "Partial P. Distance between means %3.4f \n 95 percent Range %2.4f  %2.4f \n \n";
inline constexpr const char* partial_error = "\nStandard Error in P. Distance %3.4f";
inline constexpr const char* pair12_range =
    "Partial P. Distance between means 1+2\n %3.4f \n 95 percent Range %2.4f  %2.4f \n \n";
inline constexpr const char* pair34_range =
    "\n\nPartial P. Distance between means 3+4\n %3.4f \n 95 percent Range %2.4f  %2.4f \n \n";
inline constexpr const char* difference_range = "\n\nThe 95 p range on the differences 1-2 and 3-4\n %2.4f to %2.4f";
inline constexpr const char* full_range =
    "Bootstrapped Full P Distance between Means %3.4f \n 95 percent Range %2.4f  %2.4f \n \n";
inline constexpr const char* sbr_range =
    "Bootstrapped SBR Distance between Means %3.4f \n 95 percent Range %2.4f  %2.4f \n \n";
inline constexpr const char* distance_error = "\nStandard Error in D %3.4f";

// ---- distance warnings (error dialogs) --------------------------------------

inline const std::string mean_distance_suspect =
    "Suspected error in distance between mean calculation.  Please reload data sets in reverse order and "
    "recalculate";
inline const std::string procrustes_distance_suspect =
    "Suspected Error in Procrustes Distance Calculated: Please Reload Data sets in reversed order and repeat "
    "calculation";
inline const std::string sbr_distance_suspect =
    "Suspected Error in SBR Distance Calculated: Please Reload Data sets in reversed order and repeat "
    "calculation";

// ---- box texts ------------------------------------------------------------

// With the file name, the number of specimens and the number of landmarks.
inline constexpr const char* file_summary = "File %s \n %4.0f Samples \n %4.0f landmarks";
inline constexpr const char* file_summary_line = "File %s, %4.0f Samples, %4.0f landmarks";
inline const std::string no_data = "No data loaded";
// The result box with no result: four line breaks with a blank between.
inline constexpr const char* no_result = "\n \n \n \n";

}  // namespace pallumet::messages

namespace pallumet::messages {

// ---- refusals (message boxes) ------------------------------------------------

inline const std::string pair_missing =
    "Groups 1 and 2 have not both been loaded at this point.  Please load both data files before proceeding";
inline const std::string pair_widths =
    "Groups 1 and 2 do not have the same number of landmarks, Please load two groups of the same landmarks";
inline const std::string second_pair_missing =
    "Groups 3 and 4 have not both been loaded at this point.  Please load data files 3 and 4 before proceeding";
inline const std::string second_pair_widths =
    "Groups 3 and 4 do not have the same number of landmarks, Please load two groups of the same landmarks";

// Tests that cannot be computed from the groups loaded, with the reason.
inline constexpr const char* hotelling_refused = "Hotelling's T^2 cannot be computed: %s";
inline constexpr const char* goodall_refused = "Goodall's F cannot be computed: %s";
// With the two groups' specimens, the shape coordinates, the landmarks and
// the specimens needed.
inline constexpr const char* hotelling_too_few =
    "groups 1 and 2 have %i and %i specimens, too few for the covariance of the %i shape coordinates of %i "
    "landmarks, which needs at least %i specimens in all (2 more than the coordinates), Please load more specimens";
// With the shape coordinates (the variables of the covariance).
inline constexpr const char* shape_coordinates = "the %i shape coordinates";
// With the F value.
inline constexpr const char* not_finite = "its F value comes out as %s";
// With the specimens and landmarks (kit::memory_allows, kit::time_allows).
inline constexpr const char* hotelling_size = "Hotelling's T^2 of %i specimens of %i landmarks";
// With the two landmarks and the group.
inline constexpr const char* consensus_twins =
    "The deformation cannot be drawn: landmarks %i and %i of the consensus form of group %i lie at one point, where "
    "the thin-plate spline needs distinct landmarks";

}  // namespace pallumet::messages
